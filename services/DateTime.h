#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Tandry {

// A calendar moment with no time zone of its own, counted in 100-nanosecond ticks since
// 0001-01-01 00:00:00 of the proleptic Gregorian calendar. The game's moments are local time.
class DateTime {
public:
    static constexpr std::int64_t TicksPerSecond = 10'000'000;
    static constexpr std::int64_t TicksPerDay = 86'400 * TicksPerSecond;

    constexpr DateTime() = default;
    constexpr explicit DateTime(std::int64_t ticks) : ticks_(ticks) {}
    // Month 1 to 12, day 1 to 31; the parts are not checked beyond what the arithmetic needs.
    static DateTime FromParts(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);

    // The never-set value: 0001-01-01 00:00:00.
    static constexpr DateTime MinValue() { return DateTime(); }

    constexpr std::int64_t ticks() const { return ticks_; }
    int year() const;
    int month() const;
    int day() const;
    int hour() const;
    int minute() const;
    int second() const;
    // Midnight of the same calendar day.
    DateTime Date() const { return DateTime(ticks_ - ticks_ % TicksPerDay); }

    DateTime AddSeconds(std::int64_t seconds) const { return DateTime(ticks_ + seconds * TicksPerSecond); }
    DateTime AddDays(std::int64_t days) const { return DateTime(ticks_ + days * TicksPerDay); }

    friend constexpr auto operator<=>(DateTime, DateTime) = default;

private:
    std::int64_t ticks_ = 0;
};

// The culture-invariant general form of a moment: "03/07/2021 18:05:09" (month, day, year,
// 24-hour time). Written by the daily bonus and the share, read back the same way.
std::string FormatInvariant(DateTime moment);
// None for a text that is not in that form or names no real moment.
std::optional<DateTime> ParseInvariant(std::string_view text);

// The round-trip form of a local moment, "2021-03-07T18:05:09+01:00", as persisted records
// hold their dates. `utcOffsetSeconds` is local time minus universal time.
std::string FormatRoundTrip(DateTime local, std::int64_t utcOffsetSeconds);
// Reads that form as the instant it names, in the local time whose offset is
// `utcOffsetSeconds` now: "2021-03-07T18:05:09+01:00" read at +03:00 is 20:05:09. "Z" names
// universal time; a text without an offset is taken as local time already.
std::optional<DateTime> ParseRoundTrip(std::string_view text, std::int64_t utcOffsetSeconds);

// The signed 64-bit form of a local moment: its universal time in ticks with bit 63 set to
// mark it as local, so the number is negative. The lives timer stores its next-life moment so.
std::int64_t ToBinaryLocal(DateTime local, std::int64_t utcOffsetSeconds);
// The local moment of such a number (a number without the local mark is read as universal
// time). None for a number that names no moment.
std::optional<DateTime> FromBinary(std::int64_t binary, std::int64_t utcOffsetSeconds);
// The decimal text of ToBinaryLocal, and its 64-bit parse: none when the text is not a number.
std::string ToBinaryText(DateTime local, std::int64_t utcOffsetSeconds);
std::optional<DateTime> FromBinaryText(std::string_view text, std::int64_t utcOffsetSeconds);

}  // namespace Tandry
