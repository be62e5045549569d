/*
 * Reads the machine's clock as local calendar parts and joins them, with the fraction of the
 * second, into a tick count.
 */
#include "services/Clock.h"

#include <chrono>
#include <ctime>

namespace Tandry {

namespace {

struct LocalParts {
    std::tm tm{};
    std::int64_t subsecondTicks = 0;
};

LocalParts NowParts() {
    const auto now = std::chrono::system_clock::now();
    const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
    LocalParts parts;
    localtime_r(&seconds, &parts.tm);
    const auto sinceSecond = now - std::chrono::system_clock::from_time_t(seconds);
    // A tick is 100 nanoseconds, hence the division.
    parts.subsecondTicks = std::chrono::duration_cast<std::chrono::nanoseconds>(sinceSecond).count() / 100;
    // to_time_t may round up instead of truncating, depending on the library, so the remainder can
    // be negative; it is then cut to 0.
    if (parts.subsecondTicks < 0) {
        parts.subsecondTicks = 0;
    }
    return parts;
}

}  // namespace

DateTime SystemClock::LocalNow() const {
    const LocalParts parts = NowParts();
    // tm counts years from 1900 and months from 0.
    const DateTime whole = DateTime::FromParts(parts.tm.tm_year + 1900, parts.tm.tm_mon + 1, parts.tm.tm_mday,
                                               parts.tm.tm_hour, parts.tm.tm_min, parts.tm.tm_sec);
    return DateTime(whole.ticks() + parts.subsecondTicks);
}

std::int64_t SystemClock::UtcOffsetSeconds() const { return NowParts().tm.tm_gmtoff; }

}  // namespace Tandry
