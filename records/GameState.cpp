#include "records/GameState.h"

#include "records/Level.h"

namespace Gemwick::Game::Common {

void GameState::Reset(const std::vector<std::shared_ptr<Goal>>& levelGoals, std::chrono::microseconds now) {
    score = 0;
    collectedCandies.Fill(0);
    collectedElements.Fill(0);
    collectedSpecialBlocks.Fill(0);
    collectedCollectables.Fill(0);
    destroyedAllChocolates = false;
    timeStamp_levelStart = now;
    stepsTaken = 0;
    // Assigned, not moved in: the list keeps its storage from one attempt to the next.
    goals.assign(levelGoals.begin(), levelGoals.end());
}

float GameState::GetAllGoalsStatus() const {
    if (goals.empty()) {
        return 0.0f;
    }
    float sum = 0.0f;
    for (const auto& goal : goals) {
        if (goal) {
            sum += goal->GetProgression(*this);
        }
    }
    // Null goals add nothing but still count in the divisor: one goal at 1.0 beside a null one
    // gives 0.5.
    return sum / static_cast<float>(goals.size());
}

// Tested from the top down, so the thresholds must rise from score1 to score3.
int GameState::GetNumberOfStars(const Level& level) const {
    if (score >= level.score3) {
        return 3;
    }
    if (score >= level.score2) {
        return 2;
    }
    if (score >= level.score1) {
        return 1;
    }
    return 0;
}

int GameState::GetTotalSecondsPlayed(std::chrono::microseconds now) const {
    // Integer arithmetic, so a half second is exactly a half and goes to the even neighbour.
    constexpr std::int64_t second = 1'000'000;
    const std::int64_t elapsed = (now - timeStamp_levelStart).count();
    std::int64_t whole = elapsed / second;
    std::int64_t rest = elapsed % second;
    // Division truncates towards zero, so a negative time is shifted to a floor first: -2.5 s
    // becomes -3 and a half, then rounds to -2.
    if (rest < 0) {
        rest += second;
        --whole;
    }
    if (rest * 2 > second || (rest * 2 == second && whole % 2 != 0)) {
        ++whole;
    }
    return static_cast<int>(whole);
}

}  // namespace Gemwick::Game::Common
