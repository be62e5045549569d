#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

// What the game and the simulator share in reading their command lines, so that a bad value
// gets the same kind of message from both: the option, what it accepts, and what it found.
namespace Gemwick::App {

class OptionError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The value after the option at `i` (and `i` moved onto it); OptionError when there is none.
std::string_view OptionValue(int argc, char** argv, int& i);

// `text` as a whole number from `least` to `most`; OptionError "--frames wants a whole number
// from 1 to 2147483647, found "0"" otherwise (a number beyond any integer included).
long long WholeNumberOption(std::string_view option, std::string_view text, long long least, long long most);

// `text` as a seed: any whole number from 0 to 18446744073709551615, the range the simulator's
// seeds take; OptionError naming the option otherwise.
std::uint64_t SeedOption(std::string_view option, std::string_view text);

// The numbers of the level files in `levelsFolder` (N.json), in order.
std::vector<int> ShippedLevels(const std::filesystem::path& levelsFolder);

// `text` as one of `levels`; OptionError "--level wants one of the levels 1 to 12, found "13""
// otherwise.
int LevelOption(std::string_view option, std::string_view text, const std::vector<int>& levels);

// Prints "PROGRAM VERSION" (the project's version) on standard output, for --version.
void PrintVersion(std::string_view program);

// The whole text of the file that `option` names; throws std::runtime_error saying that the
// option wants `wants` when the path is no file (a folder, say) or does not exist, or that it
// cannot be read.
std::string ReadOptionFile(std::string_view option, std::string_view wants, const std::filesystem::path& path);

}  // namespace Gemwick::App
