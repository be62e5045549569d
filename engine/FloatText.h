#pragma once

#include <string>
#include <string_view>

namespace engine {

// Every floating-point number the game writes or reads as text goes through these, so that each
// platform writes the same text: std::to_chars and std::from_chars where the standard library has
// them for floating point, an exact portable routine where it does not (the web build's).

// The shortest text that reads back as the same value, fixed or scientific, whichever is shorter
// (fixed on a tie): 0.99, 100, 1e+30, -0, inf, nan.
std::string ShortestText(float value);
std::string ShortestText(double value);
// The value with `precision` significant digits, as printf's %g writes it: 3.40282e+38.
std::string GeneralText(double value, int precision);
// Reads `text` whole as one number, as std::from_chars does: no blanks, no plus sign, no
// hexadecimal. False, with `out` left as it was, when the text is anything else or the number is
// beyond the type's range.
bool ReadFloat(std::string_view text, float& out);
bool ReadFloat(std::string_view text, double& out);

namespace detail {
// The portable routine behind ShortestText, kept callable everywhere so that it can be checked
// against the standard library's.
std::string PortableShortestText(double value, bool asFloat);
}  // namespace detail

}  // namespace engine
