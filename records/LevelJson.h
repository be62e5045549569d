/*
 * Lists the JSON key and the member behind it for each level, tile and goal type, so that one list
 * serves both reading and writing. A visitor is handed each member by reference and either fills
 * it or writes it out. Tiles and goals are held through base pointers, so the JsonKinds tables at
 * the end tie each concrete class to the name that stands for it in the file. The key and class
 * names are part of the file format: changing one makes existing level files unreadable or
 * silently drops a value.
 */
#pragma once

// The JSON form of levels, tiles and goals, for engine/Json.h. Include it only where a level is
// read or written.

#include "records/Level.h"

#include "engine/Json.h"

#include <tuple>

namespace Gemwick::Game::Common {

template <class Visit>
void JsonFields(LevelTile& tile, Visit& visit) {
    visit("elementType", tile.elementType);
}

template <class Visit>
void JsonFields(CandyTile& tile, Visit& visit) {
    // The cast picks the LevelTile overload. Without it the call would choose this same function
    // again and recurse without end.
    JsonFields(static_cast<LevelTile&>(tile), visit);
    visit("type", tile.type);
}

template <class Visit>
void JsonFields(SpecialCandyTile& tile, Visit& visit) {
    JsonFields(static_cast<LevelTile&>(tile), visit);
    // The tile kinds share the key "type" but each reads it as its own enum, so the value has
    // meaning only together with "$type".
    visit("type", tile.type);
}

template <class Visit>
void JsonFields(SpecialBlockTile& tile, Visit& visit) {
    JsonFields(static_cast<LevelTile&>(tile), visit);
    visit("type", tile.type);
}

template <class Visit>
void JsonFields(CollectableTile& tile, Visit& visit) {
    JsonFields(static_cast<LevelTile&>(tile), visit);
    visit("type", tile.type);
}

// A hole has no type of its own, yet it still carries the element field of the base.
template <class Visit>
void JsonFields(HoleTile& tile, Visit& visit) {
    JsonFields(static_cast<LevelTile&>(tile), visit);
}

// The goal's kind() is not visited in any of these overloads: the constructor of the concrete
// class fixes it, so it cannot disagree with the class named in the file.
template <class Visit>
void JsonFields(ReachScoreGoal& goal, Visit& visit) {
    visit("score", goal.score);
}

template <class Visit>
void JsonFields(CollectCandyGoal& goal, Visit& visit) {
    visit("candyType", goal.candyType);
    visit("amount", goal.amount);
}

template <class Visit>
void JsonFields(CollectElementGoal& goal, Visit& visit) {
    visit("elementType", goal.elementType);
    visit("amount", goal.amount);
}

template <class Visit>
void JsonFields(CollectSpecialBlockGoal& goal, Visit& visit) {
    visit("specialBlockType", goal.specialBlockType);
    visit("amount", goal.amount);
}

template <class Visit>
void JsonFields(CollectCollectableGoal& goal, Visit& visit) {
    visit("collectableType", goal.collectableType);
    visit("amount", goal.amount);
}

template <class Visit>
void JsonFields(DestroyAllChocolateGoal& goal, Visit& visit) {
    // Written as it stands, so a level saved after the flag was set in play would load with this
    // goal already met.
    visit("completed", goal.completed);
}

// The order here is the order of the fields in written level files, so moving a line changes the
// text of every level. Reading does not depend on it, as the grid size is compared with the cells
// only after all fields are in.
template <class Visit>
void JsonFields(Level& level, Visit& visit) {
    visit("id", level.id);
    visit("width", level.width);
    visit("height", level.height);
    visit("tiles", level.tiles);
    visit("limitType", level.limitType);
    visit("limit", level.limit);
    visit("goals", level.goals);
    visit("availableColors", level.availableColors);
    visit("score1", level.score1);
    visit("score2", level.score2);
    visit("score3", level.score3);
    visit("awardSpecialCandies", level.awardSpecialCandies);
    visit("awardedSpecialCandyType", level.awardedSpecialCandyType);
    visit("collectableChance", level.collectableChance);
    visit("availableBoosters", level.availableBoosters);
}

}  // namespace Gemwick::Game::Common

// "$type" carries the full class name of each kind.
template <>
struct engine::JsonKinds<Gemwick::Game::Common::LevelTile> {
    // LevelTile itself has no entry because its constructors are protected, so a cell is one of
    // these kinds or null. A new tile class needs an entry here as well as a JsonFields overload.
    static constexpr std::tuple kinds{
        engine::JsonKind<Gemwick::Game::Common::CandyTile>{"Gemwick.Game.Common.CandyTile"},
        engine::JsonKind<Gemwick::Game::Common::SpecialCandyTile>{"Gemwick.Game.Common.SpecialCandyTile"},
        engine::JsonKind<Gemwick::Game::Common::SpecialBlockTile>{"Gemwick.Game.Common.SpecialBlockTile"},
        engine::JsonKind<Gemwick::Game::Common::CollectableTile>{"Gemwick.Game.Common.CollectableTile"},
        engine::JsonKind<Gemwick::Game::Common::HoleTile>{"Gemwick.Game.Common.HoleTile"},
    };
};

template <>
struct engine::JsonKinds<Gemwick::Game::Common::Goal> {
    // The names use dots and are plain text, so they do not follow when a C++ class or namespace
    // is renamed.
    static constexpr std::tuple kinds{
        engine::JsonKind<Gemwick::Game::Common::ReachScoreGoal>{"Gemwick.Game.Common.ReachScoreGoal"},
        engine::JsonKind<Gemwick::Game::Common::CollectCandyGoal>{"Gemwick.Game.Common.CollectCandyGoal"},
        engine::JsonKind<Gemwick::Game::Common::CollectElementGoal>{"Gemwick.Game.Common.CollectElementGoal"},
        engine::JsonKind<Gemwick::Game::Common::CollectSpecialBlockGoal>{
            "Gemwick.Game.Common.CollectSpecialBlockGoal"},
        engine::JsonKind<Gemwick::Game::Common::CollectCollectableGoal>{"Gemwick.Game.Common.CollectCollectableGoal"},
        engine::JsonKind<Gemwick::Game::Common::DestroyAllChocolateGoal>{
            "Gemwick.Game.Common.DestroyAllChocolateGoal"},
    };
};
