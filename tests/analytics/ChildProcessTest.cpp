/*
 * Starts the env utility as a child process and reads back its environment, to see which of two
 * equally named variables reaches it.
 */
#include "tests/analytics/CollectorSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Gemwick::Testing::ChildProcess;

TEST(ChildProcess, TheTestsOwnVariablesWinOverTheShells) {
    ::setenv("GEMWICK_CHILD_VARIABLE", "from the shell", 1);
    ChildProcess child("/usr/bin/env", {}, {"GEMWICK_CHILD_VARIABLE=from the test"});
    ::unsetenv("GEMWICK_CHILD_VARIABLE");
    std::vector<std::string> seen;
    // An empty string ends the loop, be it the end of the output, a timeout or a blank line.
    for (std::string line = child.ReadLine(); !line.empty(); line = child.ReadLine()) {
        if (line.rfind("GEMWICK_CHILD_VARIABLE=", 0) == 0) {
            seen.push_back(line);
        }
    }
    EXPECT_EQ(child.Wait(), 0);
    EXPECT_EQ(seen, std::vector<std::string>{"GEMWICK_CHILD_VARIABLE=from the test"});
}

}  // namespace
