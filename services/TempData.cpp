/*
 * Counts boosters by type in a map made on first use, adds with saturation, and unrolls the counts
 * into a flat list.
 */
#include "services/TempData.h"

#include "engine/Math.h"

void TempData::AddToListToStartWith(BoosterType boosterType, int amount) {
    auto& map = listToStartWith ? *listToStartWith : listToStartWith.emplace();
    int& entry = map[boosterType];
    entry = engine::SaturatingAdd(entry, amount);
    const int value = entry;
    // Erasing keeps the map free of zero entries: +2 followed by -2 leaves no key.
    if (value == 0) {
        map.erase(boosterType);
    }
}

int TempData::GetListToStartWith(BoosterType boosterType) const {
    if (!listToStartWith) {
        return 0;
    }
    const auto found = listToStartWith->find(boosterType);
    return found != listToStartWith->end() ? found->second : 0;
}

std::vector<TempData::BoosterType> TempData::ReturnCountListToStartWith() {
    auto& map = listToStartWith ? *listToStartWith : listToStartWith.emplace();
    std::vector<BoosterType> boosters;
    for (const auto& [type, count] : map) {
        // A negative count, which AddToListToStartWith can store, puts nothing in the list.
        for (int i = 0; i < count; ++i) {
            boosters.push_back(type);
        }
    }
    return boosters;
}

void TempData::ResetListOfBoosters() {
    if (listToStartWith) {
        listToStartWith->clear();
    }
}
