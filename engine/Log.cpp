/*
 * Passes each message to one sink shared by the whole process, or writes it to standard error when
 * none is set, with a single mutex guarding both writing and SetSink.
 */
#include "engine/Log.h"

#include <cstdio>
#include <mutex>
#include <string>

namespace engine::log {

namespace {

std::mutex& SinkLock() {
    static std::mutex lock;
    return lock;
}

Sink& CurrentSink() {
    static Sink sink;
    return sink;
}

void Write(LogType type, std::string_view message) {
    // Held while the sink runs, so a sink must not log or call SetSink itself: the mutex is not
    // recursive.
    std::lock_guard guard(SinkLock());
    if (const Sink& sink = CurrentSink()) {
        sink(type, message);
        return;
    }
    std::string line;
    // Ten more covers the longest prefix, nine characters, and the newline.
    line.reserve(message.size() + 10);
    line += type == LogType::Error ? "Error: " : type == LogType::Warning ? "Warning: " : "";
    line += message;
    line += '\n';
    std::fputs(line.c_str(), stderr);
}

}  // namespace

void Info(std::string_view message) { Write(LogType::Log, message); }
void Warning(std::string_view message) { Write(LogType::Warning, message); }
void Error(std::string_view message) { Write(LogType::Error, message); }

void SetSink(Sink sink) {
    std::lock_guard guard(SinkLock());
    CurrentSink() = std::move(sink);
}

}  // namespace engine::log
