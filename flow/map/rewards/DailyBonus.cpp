/*
 * Works out from the stored claim text and the current time whether the next gift is locked,
 * waiting or ready. It keeps no state: CheckDaily tests the level, then the stored text, then the
 * clock, and the first test that settles the matter returns.
 */
#include "flow/map/rewards/DailyBonus.h"

#include <algorithm>

#include <fmt/core.h>
#include "flow/widgets/CountdownText.h"

namespace Gemwick::Game::Rewards {

namespace {

constexpr std::int64_t kTicksPerMinute = 60 * Tandry::DateTime::TicksPerSecond;

}  // namespace

Tandry::DateTime UnlockMoment(Tandry::DateTime lastClaim) {
    // A claim on Monday, at 09:00 or at 23:00, opens the next gift on Tuesday at 12:00.
    return lastClaim.Date().AddDays(1).AddSeconds(12 * 3600);
}

std::string TimeLeftText(std::int64_t ticksLeft) { return UI::CountdownText(ticksLeft / Tandry::DateTime::TicksPerSecond); }

DailyStatus CheckDaily(int nextLevel, const std::optional<std::string>& dateLastPlayed, Tandry::DateTime now) {
    DailyStatus status;
    if (nextLevel < kDailyLevelStartFrom) {
        status.text = fmt::format("Level {}", kDailyLevelStartFrom);
        return status;
    }
    // Returns a copy of status, so the other flags have to be set before the call.
    const auto ready = [&status] {
        status.look = DailyStatus::Look::Ready;
        status.text = "READY";
        status.canClaim = true;
        return status;
    };
    if (!dateLastPlayed || dateLastPlayed->empty()) {
        status.neverClaimed = true;
        return ready();
    }
    // A moment that does not read names no wait: the gift is there and the streak goes on.
    const std::optional<Tandry::DateTime> claimed = Tandry::ParseInvariant(*dateLastPlayed);
    if (!claimed) {
        return ready();
    }
    const std::int64_t left = UnlockMoment(*claimed).ticks() - now.ticks();
    // A minute or more to wait; less than that counts as open.
    if (left >= kTicksPerMinute) {
        status.look = DailyStatus::Look::Waiting;
        status.text = TimeLeftText(left);
        status.secondsLeft = left / Tandry::DateTime::TicksPerSecond;
        return status;
    }
    // left turns negative once the unlock moment has passed. After a claim on Monday the streak
    // breaks from Wednesday 12:00 on, where left is exactly minus one day.
    status.streakBroken = left <= -Tandry::DateTime::TicksPerDay;
    return ready();
}

int ClampBonusDay(int day) { return std::clamp(day, 0, kLastBonusDay); }

int NextBonusDay(int day) { return std::min(ClampBonusDay(day) + 1, kLastBonusDay); }

}  // namespace Gemwick::Game::Rewards
