#include "engine/FloatText.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <system_error>

namespace engine {

namespace {

// libstdc++ and newer libc++ convert floating point; libc++ 13 declares the overloads deleted.
#if defined(__cpp_lib_to_chars)
constexpr bool kStandardFloatChars = true;
#else
constexpr bool kStandardFloatChars = false;
#endif

template <class F>
std::string StandardShortest(F value) {
    if constexpr (kStandardFloatChars) {
        char text[64];
        const auto written = std::to_chars(text, text + sizeof text, value);
        return std::string(text, written.ptr);
    } else {
        return detail::PortableShortestText(static_cast<double>(value), std::same_as<F, float>);
    }
}

// Whether the decimal digits[0].digits[1...] x 10^exponent, read back as the type, is `value`.
bool ReadsBack(const std::string& digits, int exponent, double value, bool asFloat) {
    const std::string text = digits.substr(0, 1) + "." + digits.substr(1) + "e" + std::to_string(exponent);
    return asFloat ? std::strtof(text.c_str(), nullptr) == static_cast<float>(value)
                   : std::strtod(text.c_str(), nullptr) == value;
}

// Adds one unit in the last place to the digits, carrying into a new leading digit (and exponent).
void AddUnit(std::string& digits, int& exponent) {
    for (std::size_t i = digits.size(); i-- > 0;) {
        if (digits[i] != '9') {
            ++digits[i];
            return;
        }
        digits[i] = '0';
    }
    digits.insert(digits.begin(), '1');
    digits.pop_back();
    ++exponent;
}

template <class F>
bool PortableRead(std::string_view text, F& out) {
    std::string_view body = text;
    if (!body.empty() && body.front() == '-') body.remove_prefix(1);
    if (body.empty()) return false;
    const char first = body.front();
    const bool number = (first >= '0' && first <= '9') || first == '.';
    const bool word = first == 'i' || first == 'I' || first == 'n' || first == 'N';
    if (!number && !word) return false;
    // strtod reads hexadecimal; std::from_chars reads "0x1" as the 0 before the x.
    if (body.size() > 1 && first == '0' && (body[1] == 'x' || body[1] == 'X')) return false;
    const std::string copy(text);
    char* end = nullptr;
    errno = 0;
    const F value = std::same_as<F, float> ? static_cast<F>(std::strtof(copy.c_str(), &end))
                                           : static_cast<F>(std::strtod(copy.c_str(), &end));
    if (end != copy.c_str() + copy.size()) return false;
    if (errno == ERANGE && std::isinf(value)) return false;
    out = value;
    return true;
}

template <class F>
bool Read(std::string_view text, F& out) {
    if constexpr (kStandardFloatChars) {
        F value{};
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
        if (error != std::errc{} || end != text.data() + text.size()) return false;
        out = value;
        return true;
    } else {
        return PortableRead(text, out);
    }
}

}  // namespace

std::string ShortestText(float value) { return StandardShortest(value); }
std::string ShortestText(double value) { return StandardShortest(value); }

std::string GeneralText(double value, int precision) {
    char text[64];
    const int length = std::snprintf(text, sizeof text, "%.*g", precision, value);
    return std::string(text, static_cast<std::size_t>(length));
}

bool ReadFloat(std::string_view text, float& out) { return Read(text, out); }
bool ReadFloat(std::string_view text, double& out) { return Read(text, out); }

namespace detail {

std::string PortableShortestText(double value, bool asFloat) {
    const std::string sign = std::signbit(value) ? "-" : "";
    if (std::isnan(value)) return sign + "nan";
    if (std::isinf(value)) return sign + "inf";
    if (value == 0) return sign + "0";
    // The fewest significant digits that read back. printf rounds each count correctly; beside a
    // power of two the steps above and below a value differ, so the decimal one unit above the
    // rounded one may read back where the rounded one does not.
    const double magnitude = std::fabs(value);
    const int most = asFloat ? std::numeric_limits<float>::max_digits10 : std::numeric_limits<double>::max_digits10;
    std::string mantissa;
    int exponent = 0;
    for (int digits = 1; digits <= most; ++digits) {
        char scientific[64];
        std::snprintf(scientific, sizeof scientific, "%.*e", digits - 1, magnitude);
        // "d.ddde+XX" into its digits and decimal exponent.
        mantissa.clear();
        const char* cursor = scientific;
        for (; *cursor != 'e'; ++cursor) {
            if (*cursor != '.') mantissa.push_back(*cursor);
        }
        exponent = std::atoi(cursor + 1);
        if (ReadsBack(mantissa, exponent, magnitude, asFloat)) break;
        std::string up = mantissa;
        int upExponent = exponent;
        AddUnit(up, upExponent);
        if (ReadsBack(up, upExponent, magnitude, asFloat)) {
            mantissa = up;
            exponent = upExponent;
            break;
        }
    }
    while (mantissa.size() > 1 && mantissa.back() == '0') mantissa.pop_back();
    const int count = static_cast<int>(mantissa.size());

    std::string sci = mantissa.substr(0, 1);
    if (count > 1) sci += "." + mantissa.substr(1);
    char power[16];
    std::snprintf(power, sizeof power, "e%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    sci += power;

    std::string fixed;
    if (exponent >= count - 1) {
        // A whole number is written with its exact digits, as printf's %f writes it.
        char whole[512];
        const int length = std::snprintf(whole, sizeof whole, "%.0f", std::fabs(value));
        fixed.assign(whole, static_cast<std::size_t>(length));
    } else if (exponent >= 0) {
        fixed = mantissa.substr(0, static_cast<std::size_t>(exponent + 1)) + "." +
                mantissa.substr(static_cast<std::size_t>(exponent + 1));
    } else {
        fixed = "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + mantissa;
    }
    return sign + (sci.size() < fixed.size() ? sci : fixed);
}

}  // namespace detail

}  // namespace engine
