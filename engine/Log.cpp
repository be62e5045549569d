/*
 * Escapes each message, keeps the latest lines in memory and passes the text to the sink or to
 * standard error. The three public calls differ only in the type they give Write, which does the
 * escaping before it takes the lock. One mutex guards both the sink and the kept lines, so Recent
 * and SetSink take it as well.
 */
#include "engine/Log.h"

#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

namespace engine::log {

namespace {

// A function-local static is built on first use, so logging works even from another file's static
// initialiser.
std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

// The last lines, whatever the sink, for a problem report.
std::deque<std::string>& RecentLines() {
    static std::deque<std::string> lines;
    return lines;
}

// The length of the valid UTF-8 sequence at `i` that is not plain ASCII, or 0.
std::size_t Utf8Length(std::string_view text, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(i);
    std::size_t length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        // The second byte has a narrower range after some leads: E0 and F0 would otherwise admit
        // overlong forms, ED surrogates, and F4 values past U+10FFFF. So E0 80 80 returns 0, while
        // E0 A0 80 returns 3.
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    if (i + length > text.size() || byte(i + 1) < low || byte(i + 1) > high) {
        return 0;
    }
    for (std::size_t k = 2; k < length; ++k) {
        if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) {
            return 0;
        }
    }
    return length;
}

void Write(LogType type, std::string_view raw) {
    const std::string printable = Printable(raw);
    std::string line = type == LogType::Error ? "Error: " : type == LogType::Warning ? "Warning: " : "";
    line += printable;
    std::lock_guard guard(SinkLock());
    std::deque<std::string>& recent = RecentLines();
    if (recent.size() == kRecentLines) recent.pop_front();
    recent.push_back(line);
    // The sink runs with the lock held, so it must not log or call Recent or SetSink: one thread
    // cannot lock a std::mutex twice. It gets the text without the prefix, since the type carries
    // that.
    if (const Sink& sink = CurrentSink()) {
        sink(type, printable);
        return;
    }
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace

std::string Printable(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    constexpr char kHex[] = "0123456789abcdef";
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t length = c >= 0x80 ? Utf8Length(text, i) : 0; length > 0) {
            out.append(text.substr(i, length));
            i += length;
        } else {
            // One bad byte is escaped at a time, so a newline becomes \x0a and decoding resumes at
            // the very next byte.
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0f];
            ++i;
        }
    }
    return out;
}

void Info(std::string_view message) { Write(LogType::Log, message); }
void Warning(std::string_view message) { Write(LogType::Warning, message); }
void Error(std::string_view message) { Write(LogType::Error, message); }

std::vector<std::string> Recent() {
    std::lock_guard guard(SinkLock());
    return {RecentLines().begin(), RecentLines().end()};
}

void SetSink(Sink sink) {
    std::lock_guard guard(SinkLock());
    CurrentSink() = std::move(sink);
}

}  // namespace engine::log
