#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Settings.h"

namespace Gemwick::App {

// A played session as a small line-based text that a person can read: the format line, the
// header (what play reads at the start), then one line per event, each stamped with the logic
// step it enters before ("step 120 down 212 480"). A replay applies the events at their steps
// and ends in the same state; the checks of the state let it name the first step that differs.
inline constexpr std::string_view kRecordingMagic = "gemwick-recording";
// Raised whenever a line changes meaning; a recording of another format is refused.
inline constexpr int kRecordingFormat = 1;
// The recorder checks the game's state at every step where it changed, and at least this often,
// in logic steps.
inline constexpr std::int64_t kCheckInterval = 60;

// One simulated ad network's behaviour while the session ran.
struct RecordedNetwork {
    std::string name;  // as in the process environment: "ADMOB"
    float fill = 1;
    std::int32_t latencyMs = 0;
    std::string error;

    friend bool operator==(const RecordedNetwork&, const RecordedNetwork&) = default;
};

struct RecordingHeader {
    int format = kRecordingFormat;
    std::string build;
    std::uint64_t seed = 1;
    int width = 640;
    int height = 960;
    // The local wall-clock moment of step 0 in the round-trip form, and local minus universal
    // time in seconds; the session's clock runs on from there with the logic steps.
    std::string clock;
    std::int64_t utcOffsetSeconds = 0;
    // The command-line words that decide play ("--level", "3").
    std::vector<std::string> options;
    // The build settings that play reads, as one JSON object.
    std::string environment = "{}";
    std::vector<RecordedNetwork> networks;
    // The stored settings and records as they were at the start.
    engine::Settings::Values settings;
};

struct RecordedEvent {
    enum class Kind {
        // Input, as the window pushed it.
        Down, Move, Up, Back, Key, Text,
        // The window lost or regained focus; the screen's size changed.
        Pause, Resume, Size,
        // An exchange the game asked for (id, method, URL) and the answer that reached it.
        Ask, Answer,
        // The state's checksum before the step; the session's end after `step` steps.
        Check, End,
    };
    std::int64_t step = 0;
    Kind kind = Kind::Down;
    // A pointer's screen point; a size's width and height.
    engine::Vec2 point;
    // A key's code; an exchange's id.
    int code = 0;
    // Typed text; an ask's method; an answer's error.
    std::string text;
    // An ask's URL; an answer's body.
    std::string data;
    long status = 0;
    std::uint64_t checksum = 0;

    friend bool operator==(const RecordedEvent&, const RecordedEvent&) = default;
};

struct Recording {
    RecordingHeader header;
    std::vector<RecordedEvent> events;

    // The last step any line names: where a replay of a cut-off recording stops.
    std::int64_t LastStep() const { return events.empty() ? 0 : events.back().step; }
    bool Ended() const { return !events.empty() && events.back().kind == RecordedEvent::Kind::End; }
};

// Text in double quotes that reads back byte for byte: \\, \", \n, \r, \t, and \xHH for every
// other byte outside printable ASCII.
std::string Quote(std::string_view text);

// The lines of a header and of an event, without the newline.
std::string HeaderText(const RecordingHeader& header);
std::string EventLine(const RecordedEvent& event);

// Reads a recording. A recording of another format is refused with a message naming both
// formats and the build that made it; a line that does not read is refused with `name`, its
// number and what is wrong. A last line cut short (a session killed while writing) is dropped.
Recording ParseRecording(std::string_view text, const std::string& name, std::string_view thisBuild);
// The same from a file, or from a problem report's folder (its session.gwrec).
Recording ReadRecording(const std::filesystem::path& path, std::string_view thisBuild);

// The recording in a problem report's folder.
inline constexpr std::string_view kBundleRecording = "session.gwrec";

// Writes a recording as the session goes: the header at once, then each event; Flush hands what
// is written to the system, so a session killed at any moment leaves a recording that replays up
// to its last flushed step.
class RecordingWriter {
public:
    // Throws std::runtime_error naming the file when it cannot be created.
    RecordingWriter(std::filesystem::path file, const RecordingHeader& header);
    ~RecordingWriter();
    RecordingWriter(const RecordingWriter&) = delete;
    RecordingWriter& operator=(const RecordingWriter&) = delete;

    void Write(const RecordedEvent& event);
    void Flush();
    const std::filesystem::path& file() const { return file_; }

private:
    std::filesystem::path file_;
    std::FILE* out_ = nullptr;
    bool unflushed_ = false;
};

// The ring of the last sessions' recordings in `folder`: removes the oldest so that `keep` - 1
// remain, and names the next one after `stamp` (names sort in the order sessions started).
std::filesystem::path NextRingFile(const std::filesystem::path& folder, std::size_t keep, std::string_view stamp);

}  // namespace Gemwick::App
