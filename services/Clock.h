#pragma once

#include <cstdint>

#include "services/DateTime.h"

namespace Tandry {

// Where the services read the calendar: today's date for day tracking, the moments written
// by the daily bonus and the lives timer. Tests and the simulator set it by hand.
class Clock {
public:
    virtual ~Clock() = default;

    virtual DateTime LocalNow() const = 0;
    // Local time minus universal time, in seconds, at the present moment.
    virtual std::int64_t UtcOffsetSeconds() const = 0;

protected:
    Clock() = default;
    Clock(const Clock&) = default;
    Clock& operator=(const Clock&) = default;
};

// The machine's wall clock and time zone, for the game itself.
class SystemClock final : public Clock {
public:
    DateTime LocalNow() const override;
    std::int64_t UtcOffsetSeconds() const override;
};

// A clock that stands where it is put.
class ManualClock final : public Clock {
public:
    explicit ManualClock(DateTime now = DateTime::FromParts(2021, 3, 7, 18, 5, 9), std::int64_t utcOffsetSeconds = 0)
        : now_(now), offset_(utcOffsetSeconds) {}

    DateTime LocalNow() const override { return now_; }
    std::int64_t UtcOffsetSeconds() const override { return offset_; }

    void Set(DateTime now) { now_ = now; }
    void AdvanceDays(int days) { now_ = now_.AddDays(days); }
    void AdvanceSeconds(std::int64_t seconds) { now_ = now_.AddSeconds(seconds); }
    void SetUtcOffsetSeconds(std::int64_t offset) { offset_ = offset; }

private:
    DateTime now_;
    std::int64_t offset_;
};

}  // namespace Tandry
