/*
 * Converts a played session to and from its line-based text, and manages the files that hold it.
 * RecordingWriter puts out HeaderText once and then one EventLine per event; ReadRecording loads
 * such a file and ParseRecording splits it into lines, giving each to a LineReader that
 * ReadHeaderLine or ReadEvent consumes word by word. The writing and reading functions mirror each
 * other, so a change to a line's fields or their order must be made on both sides. Header lines
 * come before the first event, and steps may not go backwards. NextRingFile picks the name for a
 * new recording and clears out old ones.
 */
#include "apps/common/Recording.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <system_error>

#include <fmt/core.h>

#include "apps/common/CommandLine.h"
#include "engine/FloatText.h"

namespace Gemwick::App {

namespace {

using Kind = RecordedEvent::Kind;

struct KindName {
    Kind kind;
    std::string_view name;
};

// NameOf and ReadEvent both use this table, so the written and the read names cannot drift apart.
// A kind left out of it would be written as "?" and refused on reading.
constexpr KindName kKinds[] = {
    {Kind::Down, "down"},   {Kind::Move, "move"},     {Kind::Up, "up"},     {Kind::Back, "back"},
    {Kind::Key, "key"},     {Kind::Text, "text"},     {Kind::Pause, "pause"}, {Kind::Resume, "resume"},
    {Kind::Size, "size"},   {Kind::Ask, "ask"},       {Kind::Answer, "answer"}, {Kind::Check, "check"},
    {Kind::End, "end"},
};

std::string_view NameOf(Kind kind) {
    for (const KindName& entry : kKinds) {
        if (entry.kind == kind) return entry.name;
    }
    return "?";
}

std::string Number(float value) { return fmt::format("{}", value); }

// Pads to 16 lowercase digits: 255 becomes "00000000000000ff". LineReader::Hex reads it with or
// without the zeros.
std::string Checksum(std::uint64_t value) { return fmt::format("{:016x}", value); }

// The words of a line; a word in double quotes is one word, its escapes undone.
class LineReader {
public:
    // Keeps only a view of the line, so the text behind it must outlive the reader and the words
    // it hands out.
    LineReader(std::string_view line, std::string name, int number) : line_(line), name_(std::move(name)), number_(number) {}

    // Being noreturn lets Quoted end in a call to it without returning a string.
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error(name_ + ":" + std::to_string(number_) + ": " + what);
    }

    bool AtEnd() {
        SkipBlanks();
        return at_ >= line_.size();
    }

    // Returns a view into the line and leaves the position on the blank after the word, which the
    // next AtEnd skips. Only a space separates words; a tab would become part of one. At the last
    // word find gives npos, which min turns into the line's length.
    std::string_view Word(std::string_view what) {
        if (AtEnd()) Fail("expected " + std::string(what) + " at the end of the line");
        const std::size_t end = std::min(line_.find(' ', at_), line_.size());
        const std::string_view word = line_.substr(at_, end - at_);
        at_ = end;
        return word;
    }

    // Undoes what Quote wrote, byte by byte, and leaves the position just after the closing quote.
    // Blanks inside the quotes are kept, which is why free text is read here and not with Word.
    std::string Quoted(std::string_view what) {
        if (AtEnd() || line_[at_] != '"') Fail("expected " + std::string(what) + " in double quotes");
        std::string text;
        for (++at_; at_ < line_.size(); ++at_) {
            const char c = line_[at_];
            if (c == '"') {
                ++at_;
                return text;
            }
            if (c != '\\') {
                text += c;
                continue;
            }
            // A backslash as the line's last character has nothing to escape, so it falls out to
            // the "not closed" failure.
            if (++at_ >= line_.size()) break;
            switch (line_[at_]) {
                case '\\': text += '\\'; break;
                case '"': text += '"'; break;
                case 'n': text += '\n'; break;
                case 'r': text += '\r'; break;
                case 't': text += '\t'; break;
                case 'x': {
                    unsigned value = 0;
                    const char* first = line_.data() + at_ + 1;
                    // Capped at the line's end so that a cut-off escape is never read past it.
                    // With "\x4" at the end only one digit is consumed, `end` is not first + 2,
                    // and the line is refused.
                    const char* last = line_.data() + std::min(at_ + 3, line_.size());
                    const auto [end, error] = std::from_chars(first, last, value, 16);
                    if (error != std::errc{} || end != first + 2) Fail("a \\x escape wants two hex digits");
                    text += static_cast<char>(value);
                    // The position was on the 'x'; this puts it on the second digit, and the
                    // loop's own increment then steps past it. "\x1b" adds the single byte 27.
                    at_ += 2;
                    break;
                }
                default: Fail(std::string("unknown escape \\") + line_[at_]);
            }
        }
        Fail("the text of " + std::string(what) + " is not closed");
    }

    // The type asked for sets the range: 3000000000 reads as a 64-bit seed but is refused as an
    // int, and an unsigned type refuses a minus sign. The number must fill the whole word.
    template <class T>
    T Whole(std::string_view what) {
        const std::string_view word = Word(what);
        T value{};
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
        if (error != std::errc{} || end != word.data() + word.size()) {
            Fail("expected " + std::string(what) + ", a whole number, found \"" + std::string(word) + "\"");
        }
        return value;
    }

    float Real(std::string_view what) {
        const std::string_view word = Word(what);
        float value = 0;
        // Infinity and NaN are refused even if they parse, so points and fill rates read from a
        // file are finite.
        if (!engine::ReadFloat(word, value) || !std::isfinite(value)) {
            Fail("expected " + std::string(what) + ", a number, found \"" + std::string(word) + "\"");
        }
        return value;
    }

    std::uint64_t Hex(std::string_view what) {
        const std::string_view word = Word(what);
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value, 16);
        if (error != std::errc{} || end != word.data() + word.size()) {
            Fail("expected " + std::string(what) + " in hex, found \"" + std::string(word) + "\"");
        }
        return value;
    }

    // Called after a line's last field, so that a surplus word is an error and not silently
    // ignored.
    void End() {
        if (!AtEnd()) Fail("unexpected \"" + std::string(line_.substr(at_)) + "\" at the end of the line");
    }

private:
    void SkipBlanks() {
        while (at_ < line_.size() && line_[at_] == ' ') ++at_;
    }

    std::string_view line_;
    std::size_t at_ = 0;
    std::string name_;
    int number_;
};

// Continues a line whose "step" and number ParseRecording has already taken: of "step 120 down 212
// 480" it reads "down 212 480". The fields must be read in the order EventLine writes them; those
// a kind does not use keep their defaults.
RecordedEvent ReadEvent(LineReader& words, std::int64_t step) {
    RecordedEvent event;
    event.step = step;
    const std::string_view kind = words.Word("an event");
    const auto found = std::find_if(std::begin(kKinds), std::end(kKinds), [&](const KindName& k) { return k.name == kind; });
    if (found == std::end(kKinds)) words.Fail("unknown event \"" + std::string(kind) + "\"");
    event.kind = found->kind;
    switch (event.kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Size:
            event.point.x = words.Real("x");
            event.point.y = words.Real("y");
            break;
        case Kind::Key: event.code = words.Whole<int>("a key code"); break;
        case Kind::Text: event.text = words.Quoted("the text typed"); break;
        case Kind::Ask:
            event.code = words.Whole<int>("the exchange's number");
            // The method is written without quotes, so it has to be a single word without blanks;
            // the URL is quoted.
            event.text = std::string(words.Word("the method"));
            event.data = words.Quoted("the URL");
            break;
        case Kind::Answer:
            event.code = words.Whole<int>("the exchange's number");
            event.status = words.Whole<long>("the HTTP status");
            event.text = words.Quoted("the error");
            event.data = words.Quoted("the body");
            break;
        case Kind::Check:
        case Kind::End: event.checksum = words.Hex("the state's checksum"); break;
        case Kind::Back:
        case Kind::Pause:
        case Kind::Resume: break;
    }
    // Runs for every kind, so "back", "pause" and "resume" are refused if anything follows them.
    words.End();
    return event;
}

// Reads the rest of one header line whose key is already consumed. Lines may come in any order,
// and a field whose line is absent keeps its default from RecordingHeader. Repeating "option" or
// "network" adds an entry in file order, while repeating another key replaces the earlier value.
void ReadHeaderLine(LineReader& words, std::string_view key, RecordingHeader& header) {
    if (key == "build") {
        header.build = words.Quoted("the build's version");
    } else if (key == "seed") {
        header.seed = words.Whole<std::uint64_t>("the seed");
    } else if (key == "size") {
        header.width = words.Whole<int>("the width");
        header.height = words.Whole<int>("the height");
    } else if (key == "clock") {
        header.clock = words.Quoted("the moment of step 0");
        header.utcOffsetSeconds = words.Whole<std::int64_t>("the offset from universal time in seconds");
    } else if (key == "option") {
        header.options.push_back(words.Quoted("an option word"));
    } else if (key == "environment") {
        header.environment = words.Quoted("the build settings");
    } else if (key == "network") {
        RecordedNetwork network;
        network.name = std::string(words.Word("the network's name"));
        network.fill = words.Real("the fill rate");
        network.latencyMs = words.Whole<std::int32_t>("the latency in milliseconds");
        network.error = words.Quoted("the error text");
        header.networks.push_back(std::move(network));
    } else if (key == "setting") {
        std::string name = words.Quoted("the setting's key");
        const std::string_view type = words.Word("the type, s, i or f");
        // The type letter decides which alternative the value holds, so a float 1 does not come
        // back as an int 1.
        engine::Settings::Value value;
        if (type == "s") value = words.Quoted("the text");
        else if (type == "i") value = words.Whole<int>("the whole number");
        else if (type == "f") value = words.Real("the number");
        else words.Fail("a setting's type is s, i or f, not \"" + std::string(type) + "\"");
        header.settings.insert_or_assign(std::move(name), std::move(value));
    } else {
        words.Fail("unknown line \"" + std::string(key) + "\"");
    }
    words.End();
}

}  // namespace

std::string Quote(std::string_view text) {
    constexpr char kHex[] = "0123456789abcdef";
    std::string out = "\"";
    for (const char c : text) {
        // The shifts below need an unsigned byte, since a negative char would index outside kHex.
        // Byte 0xC3 gives 12 and 3, written as "\xc3".
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '\\': out += "\\\\"; break;
            case '"': out += "\\\""; break;
            // Escaping newlines keeps each header entry or event on one line, which ParseRecording
            // depends on when it splits the text.
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (byte >= 0x20 && byte < 0x7F) {
                    out += c;
                } else {
                    out += "\\x";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0x0f];
                }
        }
    }
    return out + "\"";
}

// Every line here ends in a newline, the last one included, so the writer's constructor puts the
// text out as it is. EventLine leaves the newline to its caller.
std::string HeaderText(const RecordingHeader& header) {
    std::string text = fmt::format("{} {}\n", kRecordingMagic, header.format);
    // The build must stay on the second line: that is where ParseRecording looks for it when the
    // format is not its own.
    text += "build " + Quote(header.build) + "\n";
    text += fmt::format("seed {}\nsize {} {}\n", header.seed, header.width, header.height);
    text += "clock " + Quote(header.clock) + " " + std::to_string(header.utcOffsetSeconds) + "\n";
    for (const std::string& option : header.options) text += "option " + Quote(option) + "\n";
    text += "environment " + Quote(header.environment) + "\n";
    for (const RecordedNetwork& network : header.networks) {
        text += fmt::format("network {} {} {} {}\n", network.name, Number(network.fill), network.latencyMs, Quote(network.error));
    }
    for (const auto& [key, value] : header.settings) {
        text += "setting " + Quote(key);
        if (const auto* s = std::get_if<std::string>(&value)) text += " s " + Quote(*s);
        else if (const auto* i = std::get_if<int>(&value)) text += " i " + std::to_string(*i);
        else text += " f " + Number(std::get<float>(value));
        text += "\n";
    }
    return text;
}

// Writes the fields that ReadEvent expects for the kind, in the same order. Text that may hold
// blanks or control bytes goes through Quote; numbers and the method are bare words.
std::string EventLine(const RecordedEvent& event) {
    std::string line = fmt::format("step {} {}", event.step, NameOf(event.kind));
    switch (event.kind) {
        case Kind::Down:
        case Kind::Move:
        case Kind::Up:
        case Kind::Size: line += " " + Number(event.point.x) + " " + Number(event.point.y); break;
        case Kind::Key: line += " " + std::to_string(event.code); break;
        case Kind::Text: line += " " + Quote(event.text); break;
        case Kind::Ask: line += fmt::format(" {} {} {}", event.code, event.text, Quote(event.data)); break;
        case Kind::Answer: line += fmt::format(" {} {} {} {}", event.code, event.status, Quote(event.text), Quote(event.data)); break;
        case Kind::Check:
        case Kind::End: line += " " + Checksum(event.checksum); break;
        case Kind::Back:
        case Kind::Pause:
        case Kind::Resume: break;
    }
    return line;
}

Recording ParseRecording(std::string_view text, const std::string& name, std::string_view thisBuild) {
    // A last line without its newline was being written when the session ended.
    if (const std::size_t last = text.rfind('\n'); last != std::string_view::npos) {
        text = text.substr(0, last + 1);
    } else {
        // Without any newline no line is complete, so nothing is left and the check of the first
        // line refuses the text.
        text = {};
    }
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        // The text ends in a newline here, so each pass removes at least one character and the
        // loop ends. Empty lines are kept as empty views, so that an index plus one is still the
        // line's number in the file.
        const std::size_t newline = std::min(text.find('\n'), text.size() - 1);
        lines.push_back(text.substr(0, newline));
        text = text.substr(newline + 1);
    }
    Recording recording;
    {
        LineReader first(lines.empty() ? std::string_view{} : lines.front(), name, 1);
        // AtEnd is asked before Word so that an empty text or a blank first line gets the "not a
        // recording" message and not one about a missing word.
        if (lines.empty() || first.AtEnd() || first.Word("the format") != kRecordingMagic) {
            first.Fail("not a recording: the first line is not \"" + std::string(kRecordingMagic) + " FORMAT\"");
        }
        recording.header.format = first.Whole<int>("the format");
        // Checked before any other line is read, because in another format those lines may mean
        // something else.
        if (recording.header.format != kRecordingFormat) {
            // The build line says who made it, whatever else has changed in the format.
            std::string build = "an unknown build";
            if (lines.size() > 1 && lines[1].starts_with("build ")) {
                try {
                    LineReader second(lines[1], name, 2);
                    second.Word("build");
                    build = "gemwick " + second.Quoted("the build's version");
                } catch (const std::runtime_error&) {
                }
            }
            throw std::runtime_error(fmt::format("{} was recorded by {} in recording format {}; this build (gemwick {}) reads "
                                                 "format {}, so it cannot replay it",
                                                 name, build, recording.header.format, thisBuild, kRecordingFormat));
        }
    }
    std::int64_t lastStep = 0;
    for (std::size_t i = 1; i < lines.size(); ++i) {
        LineReader words(lines[i], name, static_cast<int>(i + 1));
        // Blank lines are skipped but still counted in the numbers that messages give.
        if (words.AtEnd()) continue;
        const std::string_view key = words.Word("a line");
        if (key != "step") {
            // Once an event has been read the header is closed, so all of it is known before the
            // first step.
            if (!recording.events.empty()) words.Fail("a header line after the first step");
            ReadHeaderLine(words, key, recording.header);
            continue;
        }
        const auto step = words.Whole<std::int64_t>("the step");
        // Equal steps are allowed, since several events can enter before the same step; 119 after
        // 120 is refused. Starting from 0 also refuses a negative first step.
        if (step < lastStep) words.Fail(fmt::format("step {} comes after step {}", step, lastStep));
        if (recording.Ended()) words.Fail("an event after the end");
        lastStep = step;
        recording.events.push_back(ReadEvent(words, step));
    }
    // A recording without an "end" event is accepted too; Recording::Ended tells the two apart.
    return recording;
}

// A folder stands for the recording inside it. The error_code form makes a path that does not
// exist count as no folder instead of throwing, and ReadOptionFile then reports it. The resolved
// file's path is the name that messages about its lines carry.
Recording ReadRecording(const std::filesystem::path& path, std::string_view thisBuild) {
    std::error_code error;
    const std::filesystem::path file = std::filesystem::is_directory(path, error) ? path / kBundleRecording : path;
    return ParseRecording(ReadOptionFile("--replay", "a recording or a problem report's folder", file), file.string(), thisBuild);
}

RecordingWriter::RecordingWriter(std::filesystem::path file, const RecordingHeader& header) : file_(std::move(file)) {
    // "wb" empties a file that already exists and keeps newlines as single bytes. From here on
    // only file_ may be used, as `file` has been moved from.
    out_ = std::fopen(file_.c_str(), "wb");
    if (out_ == nullptr) throw std::runtime_error("cannot write the recording " + file_.string());
    const std::string text = HeaderText(header);
    std::fwrite(text.data(), 1, text.size(), out_);
    unflushed_ = true;
    // Hands the header to the system at once, so a session killed before its first event still
    // leaves a readable recording. The flag has to be set first, or Flush would return without
    // doing anything.
    Flush();
}

RecordingWriter::~RecordingWriter() {
    // Closing also writes out events still in the buffer, so a normal end needs no Flush before
    // it.
    if (out_ != nullptr) std::fclose(out_);
}

// Only fills the C library's buffer; until Flush, or until the buffer runs full, the event can be
// lost with the process. The newline goes last and marks the line as whole: ParseRecording drops a
// final line without one.
void RecordingWriter::Write(const RecordedEvent& event) {
    const std::string line = EventLine(event) + "\n";
    std::fwrite(line.data(), 1, line.size(), out_);
    unflushed_ = true;
}

// Costs next to nothing when no event was written since the last call, so it can be called often.
void RecordingWriter::Flush() {
    if (!unflushed_) return;
    std::fflush(out_);
    unflushed_ = false;
}

// Makes room and returns a name, but does not create the file; RecordingWriter does that. Only
// regular files ending in ".gwrec" are counted or removed, and the folder is created if needed.
std::filesystem::path NextRingFile(const std::filesystem::path& folder, std::size_t keep, std::string_view stamp) {
    std::filesystem::create_directories(folder);
    std::vector<std::filesystem::path> kept;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.is_regular_file() && entry.path().extension() == ".gwrec") kept.push_back(entry.path());
    }
    // Age is judged by name alone, so the stamps must sort as text in the order of time.
    std::sort(kept.begin(), kept.end());
    // The extra one stands for the file about to be written. With `keep` 5 and 5 files present, 5
    // + 1 > 5 removes the oldest and 4 remain. A `keep` of 0 or 1 removes them all.
    while (!kept.empty() && kept.size() + 1 > keep) {
        std::error_code error;
        std::filesystem::remove(kept.front(), error);
        // Dropped from the list even if the removal failed, so a file that cannot be deleted
        // neither stops the session from starting nor keeps the loop running.
        kept.erase(kept.begin());
    }
    return folder / ("session-" + std::string(stamp) + ".gwrec");
}

}  // namespace Gemwick::App
