#include "engine/Log.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

// A server's bytes in a log line cannot end the line, forge another or steer a terminal.
TEST(Log, LinesCarryNoRawControlBytesOrBrokenUtf8) {
    std::vector<std::string> lines;
    log::SetSink([&lines](LogType, std::string_view line) { lines.emplace_back(line); });
    log::Info("Received: ok\nError: forged\x1b[2J\x7f \xff\xc3 Z\xc3\xbcrich \xe2\x82\xac");
    log::SetSink({});
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "Received: ok\\x0aError: forged\\x1b[2J\\x7f \\xff\\xc3 Z\xc3\xbcrich \xe2\x82\xac");
}

}  // namespace
}  // namespace engine
