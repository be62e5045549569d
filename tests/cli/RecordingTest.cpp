// The session recording's text: what is written reads back the same, another format is refused
// naming both, a line cut short by a kill is dropped, and a bad line is named with what is wrong.

#include "apps/common/Recording.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Gemwick::App::ParseRecording;
using Gemwick::App::RecordedEvent;
using Gemwick::App::Recording;
using Gemwick::App::RecordingHeader;
using Kind = RecordedEvent::Kind;

// Every byte a body or a typed text may hold: quotes, escapes, line breaks, a NUL, UTF-8, a stray
// high byte.
const std::string kAwkward = std::string("a \"quoted\" \\ back\\slash\nline\r\ttab ") + '\0' + "\xc3\xa9\xff end";

// A header with values that are easy to lose on the way through text: the largest seed, settings
// of three types, quotes inside a network's text and an empty one beside it.
RecordingHeader SampleHeader() {
    RecordingHeader header;
    header.build = "1.2.3";
    // 2^64 - 1 survives only if it is read as an unsigned 64-bit number; a signed type or a double
    // would change it.
    header.seed = 18446744073709551615ull;
    header.width = 480;
    header.height = 720;
    header.clock = "2027-01-04T18:10:50+01:00";
    // Agrees with the +01:00 at the end of the clock: one hour is 3600 seconds.
    header.utcOffsetSeconds = 3600;
    header.options = {"--level", "7", "--tutorials", "off"};
    header.environment = R"({"ProxyServerBaseUrl":"http://127.0.0.1:1","AdsSimFill":"0.5"})";
    header.networks = {{"ADMOB", 0.25f, 300, ""}, {"MOPUB", 1, 0, "No \"fill\""}};
    // 0.1f has no exact binary form, so its text needs enough digits to give the same float again;
    // the round trip compares the settings for equality.
    header.settings = {{"PlayerData", std::string(R"({"coins":250,"name":"Zoë"})")}, {"num_spins", 3}, {"volume", 0.1f},
                       {"odd", kAwkward}};
    return header;
}

// Events in an order the parser accepts: steps never go back, several may share one step, as the
// four at step 0 do, and End comes last because an event after it is refused.
std::vector<RecordedEvent> SampleEvents() {
    std::vector<RecordedEvent> events;
    // Returns the event just added so that the caller can fill in the fields its kind needs. The
    // reference holds only until the next push_back, which may move the vector's storage, so each
    // call uses it within one statement.
    const auto add = [&](std::int64_t step, Kind kind) -> RecordedEvent& {
        events.push_back({});
        events.back().step = step;
        events.back().kind = kind;
        return events.back();
    };
    add(0, Kind::Pause);
    add(0, Kind::Resume);
    add(0, Kind::Size).point = {1280, 720};
    add(0, Kind::Check).checksum = 0xe22050ded82f82b2ull;
    // Assigning a whole event replaces the step and kind that add has just set, so both are
    // repeated here.
    add(1, Kind::Ask) = {1, Kind::Ask, {}, 0, "POST", "http://127.0.0.1:9/campaigns/x", 0, 0};
    add(2, Kind::Answer) = {2, Kind::Answer, {}, 0, "", kAwkward, 200, 0};
    // The counterpart of the answer above: an error text with an empty body, where the other has a
    // body and no error text.
    add(2, Kind::Answer) = {2, Kind::Answer, {}, 3, "Couldn't connect to server", "", 0, 0};
    // Only a few float steps above 40. Written with the usual six digits it would come out as 40
    // and the events would no longer compare equal.
    add(216, Kind::Down).point = {40.000015f, 522.5f};
    // A negative number, and one small enough that it may be written with an exponent.
    add(219, Kind::Move).point = {-3.25f, 1e-7f};
    add(222, Kind::Up).point = {40, 472};
    add(230, Kind::Back);
    add(231, Kind::Key).code = 0xE9;
    add(232, Kind::Text).text = kAwkward;
    add(300, Kind::End).checksum = 1;
    return events;
}

// Joins the header and the events as a recording file holds them. EventLine gives no line break,
// so it is added here; without it, the parser would take the last line for one cut short.
std::string Text(const RecordingHeader& header, const std::vector<RecordedEvent>& events) {
    std::string text = Gemwick::App::HeaderText(header);
    for (const RecordedEvent& event : events) text += Gemwick::App::EventLine(event) + "\n";
    return text;
}

// Writes the samples as text, parses it and compares field by field. The last event is an End at
// step 300, hence Ended() and LastStep().
TEST(Recording, AHeaderAndEveryKindOfEventReadBackAsWritten) {
    const RecordingHeader header = SampleHeader();
    const std::vector<RecordedEvent> events = SampleEvents();
    const Recording read = ParseRecording(Text(header, events), "sample.gwrec", "1.2.3");
    EXPECT_EQ(read.header.build, header.build);
    EXPECT_EQ(read.header.seed, header.seed);
    EXPECT_EQ(read.header.width, 480);
    EXPECT_EQ(read.header.height, 720);
    EXPECT_EQ(read.header.clock, header.clock);
    EXPECT_EQ(read.header.utcOffsetSeconds, 3600);
    EXPECT_EQ(read.header.options, header.options);
    EXPECT_EQ(read.header.environment, header.environment);
    EXPECT_EQ(read.header.networks, header.networks);
    EXPECT_EQ(read.header.settings, header.settings);
    EXPECT_EQ(read.events, events);
    EXPECT_TRUE(read.Ended());
    EXPECT_EQ(read.LastStep(), 300);
}

// Checks the written text itself. The round trip alone would still pass if the writer and the
// reader shared the same mistake.
TEST(Recording, EachEventIsOneReadableLine) {
    const std::string text = Text(SampleHeader(), SampleEvents());
    // The line breaks on both sides make this a match of the whole line, not of a piece of a
    // longer one.
    EXPECT_NE(text.find("\nstep 216 down 40.000015 522.5\n"), std::string::npos) << text;
    // Line breaks, the NUL and the bytes above 0x7F are written as escapes, so the event stays on
    // one line. The two bytes of the UTF-8 letter are escaped one by one, as \xc3\xa9.
    EXPECT_NE(text.find("\nstep 232 text \"a \\\"quoted\\\" \\\\ back\\\\slash\\nline\\r\\ttab \\x00\\xc3\\xa9\\xff end\"\n"),
              std::string::npos)
        << text;
    // Where char is signed, a byte above 0x7F is negative and fails the lower bound; where it is
    // unsigned, it fails the upper one. Either way it is caught.
    for (const char c : text) EXPECT_TRUE(c == '\n' || (c >= 0x20 && c < 0x7F)) << "a raw byte " << int(c);
}

TEST(Recording, AnotherFormatIsRefusedNamingBothFormatsAndBuilds) {
    std::string text = Text(SampleHeader(), SampleEvents());
    // Swaps only the first line and keeps its line break. The rest stays valid, so the format
    // number is the one reason to refuse the text.
    text.replace(0, text.find('\n'), "gemwick-recording 2");
    try {
        ParseRecording(text, "old.gwrec", "9.9.9");
        FAIL() << "a recording of format 2 was read";
    } catch (const std::runtime_error& error) {
        const std::string message = error.what();
        // 1.2.3 comes from the recording's header and 9.9.9 from the call, so the message has to
        // tell the build that wrote the recording from the build that reads it.
        for (const char* part : {"old.gwrec", "gemwick 1.2.3", "format 2", "gemwick 9.9.9", "format 1"}) {
            EXPECT_NE(message.find(part), std::string::npos) << part << " is not in: " << message;
        }
    }
}

TEST(Recording, ALastLineCutShortByAKillIsDropped) {
    std::vector<RecordedEvent> events = SampleEvents();
    // Removes the End event, as in a session that was killed before it could write one.
    events.pop_back();
    const std::string whole = Text(SampleHeader(), events);
    // The missing line break marks the last line as unfinished. Were it parsed, "chec" would be
    // refused as an unknown event. It is dropped whole, so LastStep() stays at 232 and does not
    // become 240.
    const Recording read = ParseRecording(whole + "step 240 chec", "killed.gwrec", "1.2.3");
    EXPECT_EQ(read.events, events);
    EXPECT_FALSE(read.Ended());
    EXPECT_EQ(read.LastStep(), 232);
}

TEST(Recording, ABadLineIsRefusedWithItsNumberAndWhatIsWrong) {
    struct Case {
        std::string lines;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"", "test.gwrec:1: not a recording"},
        {"a recording\n", "test.gwrec:1: not a recording"},
        {"gemwick-recording 1\ncolour blue\n", "test.gwrec:2: unknown line \"colour\""},
        {"gemwick-recording 1\nsize 480\n", "test.gwrec:2: expected the height at the end of the line"},
        {"gemwick-recording 1\nbuild 1.0\n", "test.gwrec:2: expected the build's version in double quotes"},
        {"gemwick-recording 1\nbuild \"1.0\n", "test.gwrec:2: the text of the build's version is not closed"},
        {"gemwick-recording 1\nsetting \"k\" b 1\n", "test.gwrec:2: a setting's type is s, i or f"},
        {"gemwick-recording 1\nstep 3 jump\n", "test.gwrec:2: unknown event \"jump\""},
        {"gemwick-recording 1\nstep 3 back\nstep 2 back\n", "test.gwrec:3: step 2 comes after step 3"},
        {"gemwick-recording 1\nstep 3 back\nseed 2\n", "test.gwrec:3: a header line after the first step"},
        {"gemwick-recording 1\nstep 3 down 1 x\n", "test.gwrec:2: expected y, a number, found \"x\""},
        {"gemwick-recording 1\nstep 3 text \"\\q\"\n", "test.gwrec:2: unknown escape \\q"},
        {"gemwick-recording 1\nstep 3 text \"\\x4\"\n", "test.gwrec:2: a \\x escape wants two hex digits"},
        {"gemwick-recording 1\nstep 3 back now\n", "test.gwrec:2: unexpected \"now\" at the end of the line"},
        {"gemwick-recording 1\nstep 3 end 1\nstep 3 back\n", "test.gwrec:3: an event after the end"},
    };
    for (const Case& c : cases) {
        try {
            ParseRecording(c.lines, "test.gwrec", "1.0");
            ADD_FAILURE() << "read: " << c.lines;
        } catch (const std::runtime_error& error) {
            EXPECT_NE(std::string(error.what()).find(c.message), std::string::npos)
                << "lines: " << c.lines << "\nmessage: " << error.what();
        }
    }
}

// Gives each test an empty folder, named after the test so that tests running side by side do not
// share one.
class RecordingFiles : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() / ("gemwick-recording-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A later run can arrive at the same name, so whatever an earlier one left behind is
        // removed first; old session files would upset the ring's count.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    fs::path folder_;
};

// The writer stays open while its file is read, as when a problem is reported in the middle of a
// session. Flush is what brings the events to the file; before it they may still sit in a buffer.
TEST_F(RecordingFiles, WhatTheWriterFlushedReadsBackWhileItStillWrites) {
    Gemwick::App::RecordingWriter writer(folder_ / "live.gwrec", SampleHeader());
    const std::vector<RecordedEvent> events = SampleEvents();
    for (const RecordedEvent& event : events) writer.Write(event);
    writer.Flush();
    // A problem report's folder holds its recording as session.gwrec.
    fs::create_directories(folder_ / "report");
    fs::copy_file(folder_ / "live.gwrec", folder_ / "report" / Gemwick::App::kBundleRecording);
    // ReadRecording takes either the recording itself or a folder that holds one under the name
    // kBundleRecording.
    for (const fs::path& path : {folder_ / "live.gwrec", folder_ / "report"}) {
        const Recording read = Gemwick::App::ReadRecording(path, "1.2.3");
        EXPECT_EQ(read.events, events) << path;
        EXPECT_EQ(read.header.settings, SampleHeader().settings) << path;
    }
}

TEST_F(RecordingFiles, TheRingKeepsTheLastSessions) {
    for (const char* name : {"session-20270101-090000-1.gwrec", "session-20270102-090000-7.gwrec",
                             "session-20270103-090000-3.gwrec", "session-20270104-090000-2.gwrec", "notes.txt"}) {
        std::ofstream(folder_ / name) << "x";
    }
    // The limit of 3 counts the file about to be written. Of the four sessions the two oldest go,
    // which leaves two and room for the new one. The call only returns the new path: the file is
    // not in the listing below, and notes.txt, which is no session, stays.
    const fs::path next = Gemwick::App::NextRingFile(folder_, 3, "20270105-090000-5");
    EXPECT_EQ(next, folder_ / "session-20270105-090000-5.gwrec");
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder_)) left.push_back(entry.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"notes.txt", "session-20270103-090000-3.gwrec", "session-20270104-090000-2.gwrec"}));
}

}  // namespace
