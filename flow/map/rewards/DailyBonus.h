#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "services/DateTime.h"

// The seven-day daily bonus as a rule of the calendar, apart from its button and popups: when
// the next gift opens, what the button shows meanwhile and when a streak is broken.
namespace Gemwick::Game::Rewards {

// The index of the last of the seven days; a streak stays on it once there.
inline constexpr int kLastBonusDay = 6;
// The first level from which the daily bonus can be claimed.
inline constexpr int kDailyLevelStartFrom = 6;

struct DailyStatus {
    enum class Look { Locked = 0, Waiting = 1, Ready = 2 };

    Look look = Look::Locked;
    // "READY", the time left as a countdown reads ("30:00", "12h 10m"), or nothing while locked.
    std::string text;
    // While waiting: the whole seconds left.
    std::int64_t secondsLeft = 0;
    bool canClaim = false;
    // Nothing was ever claimed.
    bool neverClaimed = false;
    // The player came back a day or more after the unlock moment: the streak starts again.
    bool streakBroken = false;
};

// Noon of the calendar day after the claim: the moment the next gift opens.
Tandry::DateTime UnlockMoment(Tandry::DateTime lastClaim);
// The time left as every countdown reads (flow/widgets/CountdownText.h): "30:00", "36h 00m".
std::string TimeLeftText(std::int64_t ticksLeft);
// How the bonus stands at `now` for a player at `nextLevel` whose last claim is
// `dateLastPlayed` (the invariant date-time text; none or "" when nothing was claimed).
DailyStatus CheckDaily(int nextLevel, const std::optional<std::string>& dateLastPlayed, Tandry::DateTime now);
// A stored day index brought into 0..6.
int ClampBonusDay(int day);
// The day after a claim on `day`, kept on the last day.
int NextBonusDay(int day);

}  // namespace Gemwick::Game::Rewards
