/*
 * Converts between tick counts, calendar parts and three stored forms: month-first text,
 * round-trip text with an offset, and a signed 64-bit number. Parts become ticks through
 * DaysFromCivil, and the accessors go back through CivilFromDays and the second of the day. The
 * text readers take their fields with ReadDigits and ReadChar, then let Checked refuse impossible
 * dates before FromParts, which doesn't check. Both text forms are written in whole seconds,
 * whereas the number keeps full ticks.
 */
#include "services/DateTime.h"

#include <charconv>
#include <cstdio>
#include <limits>

namespace Tandry {

namespace {

// 9999-12-31 23:59:59.9999999, the last moment the calendar counts.
constexpr std::int64_t MaxTicks = 3'155'378'975'999'999'999;
// Bit 63 marks a local moment, the low 62 bits hold ticks, and the ceiling is 2^62, just above
// what those bits can hold.
constexpr std::uint64_t LocalMask = 0x8000'0000'0000'0000ULL;
constexpr std::uint64_t TicksMask = 0x3FFF'FFFF'FFFF'FFFFULL;
constexpr std::int64_t TicksCeiling = 0x4000'0000'0000'0000LL;

// Days from 0001-01-01 to a date and back, after H. Hinnant's civil-date algorithms (the era
// arithmetic counts from 0000-03-01, so years stay positive for every date of the calendar).
constexpr std::int64_t DaysFromCivil(std::int64_t y, unsigned m, unsigned d) {
    // The year is made to begin in March, so the leap day comes last and January and February
    // belong to the year before.
    y -= m <= 2;
    const std::int64_t era = y / 400;
    const auto yoe = static_cast<unsigned>(y - era * 400);
    // Days before the month, counted from March: (153 * 1 + 2) / 5 = 31 for April, (153 * 2 + 2) /
    // 5 = 61 for May.
    const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // An era is 400 years, 146097 days; 306 days lie between 0000-03-01 and 0001-01-01. 2021-03-07
    // gives 5 * 146097 + 7676 - 306 = 737855.
    return era * 146097 + static_cast<std::int64_t>(doe) - 306;
}

struct Civil {
    int year;
    unsigned month;
    unsigned day;
};

// The inverse of DaysFromCivil. Requires a day count of at least -306, since the era division
// truncates towards zero.
constexpr Civil CivilFromDays(std::int64_t z) {
    z += 306;
    const std::int64_t era = z / 146097;
    const auto doe = static_cast<unsigned>(z - era * 146097);
    // Takes out the leap days gathered so far, so that dividing by 365 gives the year; the last
    // term keeps day 146096 in year 399 instead of 400.
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    const std::int64_t y = static_cast<std::int64_t>(yoe) + era * 400 + (m <= 2);
    return Civil{static_cast<int>(y), m, d};
}

static_assert(DaysFromCivil(1, 1, 1) == 0);
static_assert(DaysFromCivil(1970, 1, 1) == 719'162);

constexpr bool IsLeap(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

constexpr int DaysInMonth(int year, int month) {
    constexpr int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return month == 2 && IsLeap(year) ? 29 : days[month - 1];
}

Civil CivilOf(std::int64_t ticks) { return CivilFromDays(ticks / DateTime::TicksPerDay); }

// 18:05:09 is second 65109: 65109 / 3600 = 18, 65109 / 60 % 60 = 5 and 65109 % 60 = 9.
int SecondOfDay(std::int64_t ticks) {
    return static_cast<int>((ticks % DateTime::TicksPerDay) / DateTime::TicksPerSecond);
}

// Reads exactly `digits` decimal digits at `at`; advances past them.
bool ReadDigits(std::string_view text, std::size_t& at, std::size_t digits, int& out) {
    // On failure neither `at` nor `out` changes; both are set only once the full run of digits has
    // been read.
    if (at + digits > text.size()) {
        return false;
    }
    int value = 0;
    for (std::size_t i = 0; i < digits; ++i) {
        const char c = text[at + i];
        if (c < '0' || c > '9') {
            return false;
        }
        value = value * 10 + (c - '0');
    }
    at += digits;
    out = value;
    return true;
}

bool ReadChar(std::string_view text, std::size_t& at, char expected) {
    if (at >= text.size() || text[at] != expected) {
        return false;
    }
    ++at;
    return true;
}

std::optional<DateTime> Checked(int year, int month, int day, int hour, int minute, int second) {
    // The month is tested before DaysInMonth, which indexes its table with it. Negative times
    // aren't tested, as ReadDigits can't produce them.
    if (year < 1 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month) || hour > 23 ||
        minute > 59 || second > 59) {
        return std::nullopt;
    }
    return DateTime::FromParts(year, month, day, hour, minute, second);
}

}  // namespace

DateTime DateTime::FromParts(int year, int month, int day, int hour, int minute, int second) {
    const std::int64_t days = DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day));
    const std::int64_t seconds = static_cast<std::int64_t>(hour) * 3600 + minute * 60 + second;
    return DateTime(days * TicksPerDay + seconds * TicksPerSecond);
}

int DateTime::year() const { return CivilOf(ticks_).year; }
int DateTime::month() const { return static_cast<int>(CivilOf(ticks_).month); }
int DateTime::day() const { return static_cast<int>(CivilOf(ticks_).day); }
int DateTime::hour() const { return SecondOfDay(ticks_) / 3600; }
int DateTime::minute() const { return SecondOfDay(ticks_) / 60 % 60; }
int DateTime::second() const { return SecondOfDay(ticks_) % 60; }

std::string FormatInvariant(DateTime moment) {
    char text[64];
    std::snprintf(text, sizeof text, "%02d/%02d/%04d %02d:%02d:%02d", moment.month(), moment.day(), moment.year(),
                  moment.hour(), moment.minute(), moment.second());
    return text;
}

std::optional<DateTime> ParseInvariant(std::string_view text) {
    std::size_t at = 0;
    int month = 0, day = 0, year = 0, hour = 0, minute = 0, second = 0;
    // Widths are fixed, so "3/7/2021 18:05:09" is refused, as is anything after the seconds.
    if (!ReadDigits(text, at, 2, month) || !ReadChar(text, at, '/') || !ReadDigits(text, at, 2, day) ||
        !ReadChar(text, at, '/') || !ReadDigits(text, at, 4, year) || !ReadChar(text, at, ' ') ||
        !ReadDigits(text, at, 2, hour) || !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, minute) ||
        !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, second) || at != text.size()) {
        return std::nullopt;
    }
    return Checked(year, month, day, hour, minute, second);
}

std::string FormatRoundTrip(DateTime local, std::int64_t utcOffsetSeconds) {
    const char sign = utcOffsetSeconds < 0 ? '-' : '+';
    // Works on the magnitude so the sign is written once: -12600 gives 210 minutes, written
    // "-03:30". Seconds beyond a whole minute are dropped.
    const std::int64_t offsetMinutes = (utcOffsetSeconds < 0 ? -utcOffsetSeconds : utcOffsetSeconds) / 60;
    char text[80];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d%c%02d:%02d", local.year(), local.month(),
                  local.day(), local.hour(), local.minute(), local.second(), sign,
                  static_cast<int>(offsetMinutes / 60), static_cast<int>(offsetMinutes % 60));
    return text;
}

std::optional<DateTime> ParseRoundTrip(std::string_view text, std::int64_t utcOffsetSeconds) {
    std::size_t at = 0;
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    if (!ReadDigits(text, at, 4, year) || !ReadChar(text, at, '-') || !ReadDigits(text, at, 2, month) ||
        !ReadChar(text, at, '-') || !ReadDigits(text, at, 2, day) || !ReadChar(text, at, 'T') ||
        !ReadDigits(text, at, 2, hour) || !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, minute) ||
        !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, second)) {
        return std::nullopt;
    }
    // A fraction of a second may follow (and is dropped), then the offset the text was written
    // with.
    if (ReadChar(text, at, '.')) {
        // Any number of digits is skipped, including none.
        int ignored = 0;
        while (at < text.size() && ReadDigits(text, at, 1, ignored)) {
        }
    }
    std::optional<std::int64_t> writtenOffset;
    if (ReadChar(text, at, 'Z')) {
        writtenOffset = 0;
    } else if (at < text.size()) {
        const bool negative = at < text.size() && text[at] == '-';
        int offsetHours = 0, offsetMinutes = 0;
        if (!(ReadChar(text, at, '+') || ReadChar(text, at, '-')) || !ReadDigits(text, at, 2, offsetHours) ||
            !ReadChar(text, at, ':') || !ReadDigits(text, at, 2, offsetMinutes) || offsetHours > 23 ||
            offsetMinutes > 59) {
            return std::nullopt;
        }
        writtenOffset = (negative ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
    }
    if (at != text.size()) {
        return std::nullopt;
    }
    const std::optional<DateTime> written = Checked(year, month, day, hour, minute, second);
    // The never-set value stays what it is in every time zone.
    if (!written || !writtenOffset || *writtenOffset == utcOffsetSeconds || *written == DateTime::MinValue()) {
        return written;
    }
    // Subtracting the written offset gives universal time, and adding the wanted one makes it
    // local: 12:00 at -05:00 read at +01:00 moves 21600 seconds to 18:00.
    const std::int64_t ticks = written->ticks() + (utcOffsetSeconds - *writtenOffset) * DateTime::TicksPerSecond;
    if (ticks < 0 || ticks > MaxTicks) {
        return std::nullopt;
    }
    return DateTime(ticks);
}

std::int64_t ToBinaryLocal(DateTime local, std::int64_t utcOffsetSeconds) {
    std::int64_t stored = local.ticks() - utcOffsetSeconds * DateTime::TicksPerSecond;
    // A local moment less than the offset after year 1 began is negative in universal time.
    // MinValue at +01:00 gives -36'000'000'000, stored as 2^62 minus that amount, so it doesn't
    // run into the mark in bit 63.
    if (stored < 0) {
        stored += TicksCeiling;
    }
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(stored) | LocalMask);
}

std::optional<DateTime> FromBinary(std::int64_t binary, std::int64_t utcOffsetSeconds) {
    const auto bits = static_cast<std::uint64_t>(binary);
    std::int64_t ticks = static_cast<std::int64_t>(bits & TicksMask);
    if ((bits & LocalMask) != 0) {
        // A moment just after the start of the calendar in local time wraps below zero in
        // universal time; it was stored counted down from the ceiling.
        if (ticks > TicksCeiling - DateTime::TicksPerDay) {
            // Valid moments end at MaxTicks, far below this last day under the ceiling, so the two
            // ranges can't be confused.
            ticks -= TicksCeiling;
        }
        ticks += utcOffsetSeconds * DateTime::TicksPerSecond;
    }
    if (ticks < 0 || ticks > MaxTicks) {
        return std::nullopt;
    }
    return DateTime(ticks);
}

std::string ToBinaryText(DateTime local, std::int64_t utcOffsetSeconds) {
    return std::to_string(ToBinaryLocal(local, utcOffsetSeconds));
}

std::optional<DateTime> FromBinaryText(std::string_view text, std::int64_t utcOffsetSeconds) {
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text has to be the number: trailing characters, a leading plus or a value beyond
    // 64 bits gives none.
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) {
        return std::nullopt;
    }
    return FromBinary(value, utcOffsetSeconds);
}

}  // namespace Tandry
