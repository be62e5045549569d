#pragma once

#include <map>
#include <optional>
#include <vector>

#include "records/Enums.h"

// Values kept while the application runs and lost on restart: boosters armed for the next
// level, whether the daily popup was opened, coins owed from a rewarded video.
class TempData {
public:
    using BoosterType = Gemwick::Game::Common::BoosterType;

    // Armed pre-level boosters; an entry never holds 0.
    std::optional<std::map<BoosterType, int>> listToStartWith;

    // Adds `amount` (may be negative); an entry that reaches 0 is removed.
    void AddToListToStartWith(BoosterType boosterType, int amount);
    int GetListToStartWith(BoosterType boosterType) const;
    // Each armed type repeated by its count, in booster order.
    std::vector<BoosterType> ReturnCountListToStartWith();
    void ResetListOfBoosters();

    bool AlreadyOpendDaily() const { return alreadyOpendDaily_; }
    void SetAlreadyOpendDaily(bool value) { alreadyOpendDaily_ = value; }
    int getRvCoinsInLevelScreen() const { return rvCoinsInLevelScreen_; }
    void SetRvCoinsInLevelScreen(int value) { rvCoinsInLevelScreen_ = value; }

private:
    bool alreadyOpendDaily_ = false;
    int rvCoinsInLevelScreen_ = 0;
};
