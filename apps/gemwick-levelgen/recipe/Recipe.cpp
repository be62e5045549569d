/*
 * Turns a level recipe written as JSON into a checked Recipe, and a Recipe with a seed into a
 * Level. ParseRecipe stops at the first thing wrong and throws a RecipeError that names the field;
 * BuildLevel then scatters the placements over a flat list of cell tokens and converts the tokens
 * to tiles. Both read tokens through Cell and places through Where, so each notation has one
 * definition. BuildLevel relies on what parsing has checked, so a Recipe filled in by other code
 * must keep the same rules. What depends on the finished board, such as room for a placement or a
 * goal of "all", is settled only in BuildLevel.
 */
#include "apps/gemwick-levelgen/recipe/Recipe.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <memory>
#include <sstream>

#include <fmt/core.h>
#include <nlohmann/json.hpp>

#include "engine/Enum.h"
#include "engine/Random.h"
#include "records/LevelCheck.h"

namespace Gemwick::LevelGen {

namespace {

using namespace Game::Common;
using Json = nlohmann::json;

// Being noreturn lets callers use a value right after the check that guards it, and lets Cell end
// in a call to it without a return.
[[noreturn]] void Fail(const std::string& field, const std::string& what) { throw RecipeError(field + ": " + what); }

// Reads an enum by its name as a JSON string; a number is refused even if it matches an
// enumerator's value. The error for an unknown name also gives the enum's type name.
template <class E>
E EnumField(const std::string& field, const Json& value) {
    if (!value.is_string()) Fail(field, "expected a name, found " + value.dump());
    const std::optional<E> read = engine::EnumFromName<E>(value.get<std::string>());
    if (!read) Fail(field, "unknown " + std::string(engine::EnumNames<E>::typeName) + " \"" + value.get<std::string>() + "\"");
    return *read;
}

// Both bounds are allowed values. A number written with a fraction, such as 3.0, is a float to the
// JSON library and is refused. The range is tested as long long before the value is narrowed to
// int, so 5000000000 is reported and not cut down to something that fits.
int WholeField(const std::string& field, const Json& value, int least, int most) {
    if (!value.is_number_integer() || value.get<long long>() < least || value.get<long long>() > most) {
        Fail(field, fmt::format("expected a whole number from {} to {}, found {}", least, most, value.dump()));
    }
    return value.get<int>();
}

// A single number becomes a range of one value: 4 gives {4, 4}, while [2, 5] gives {2, 5}. Each
// end must lie within the bounds by itself, and equal ends are fine.
Range RangeField(const std::string& field, const Json& value, int least, int most) {
    if (value.is_array()) {
        if (value.size() != 2) Fail(field, "expected a number or [least, most], found " + value.dump());
        const Range range{WholeField(field + "[0]", value[0], least, most), WholeField(field + "[1]", value[1], least, most)};
        if (range.least > range.most) Fail(field, "the least is above the most: " + value.dump());
        return range;
    }
    const int fixed = WholeField(field, value, least, most);
    return {fixed, fixed};
}

// A cell token as its level descriptor; null for "_" (an empty cell). Throws for an unknown one.
std::shared_ptr<const LevelTile> Cell(const std::string& field, const std::string& token) {
    // Everything from the first slash on is the layer, so a cell can carry one at most: "R/i" is a
    // red candy with ice, and "R/i/h" fails with the unknown layer "/i/h". With no slash, substr
    // takes the whole token as the tile.
    const std::size_t slash = token.find('/');
    const std::string tile = token.substr(0, slash);
    ElementType element = ElementType::None;
    if (slash != std::string::npos) {
        const std::string layer = token.substr(slash);
        if (layer == "/i") element = ElementType::Ice;
        else if (layer == "/h") element = ElementType::Honey;
        else if (layer == "/s") element = ElementType::Syrup1;
        else if (layer == "/S") element = ElementType::Syrup2;
        else Fail(field, "unknown layer \"" + layer + "\" (i, h, s or S)");
    }
    // A letter's position here is its number in CandyType, and its offset within a group of
    // SpecialCandyType, so the order of the letters and of those enums must stay the same.
    static constexpr std::string_view kColours = "BGOPRY";
    if (tile == ".") return std::make_shared<CandyTile>(CandyType::RandomCandy, element);
    if (tile == "_" || tile == "#") {
        // An empty cell and a hole hold no tile for a layer to lie on, so "_/i" and "#/h" are
        // errors.
        if (element != ElementType::None) Fail(field, "\"" + token + "\": a layer needs a cell of the board with a tile");
        if (tile == "#") return std::make_shared<HoleTile>();
        return nullptr;
    }
    if (tile.size() == 1 && kColours.find(tile[0]) != std::string_view::npos) {
        return std::make_shared<CandyTile>(static_cast<CandyType>(kColours.find(tile[0])), element);
    }
    if (tile.size() == 2 && kColours.find(tile[0]) != std::string_view::npos && std::string_view("-|@").find(tile[1]) != std::string_view::npos) {
        const int colour = static_cast<int>(kColours.find(tile[0]));
        // The special candies are numbered in three groups of six colours, picked by the second
        // character. "R@" is group 2, colour 4, so 2 * 6 + 4 = 16; "B-" is 0.
        const int group = tile[1] == '-' ? 0 : tile[1] == '|' ? 1 : 2;
        return std::make_shared<SpecialCandyTile>(static_cast<SpecialCandyType>(group * 6 + colour), element);
    }
    if (tile == "**") return std::make_shared<SpecialCandyTile>(SpecialCandyType::ColorBomb, element);
    if (tile == "M") return std::make_shared<SpecialBlockTile>(SpecialBlockType::Marshmallow, element);
    if (tile == "C") return std::make_shared<SpecialBlockTile>(SpecialBlockType::Chocolate, element);
    if (tile == "U") return std::make_shared<SpecialBlockTile>(SpecialBlockType::Unbreakable, element);
    if (tile == "ch") return std::make_shared<CollectableTile>(CollectableType::Cherry, element);
    if (tile == "wm") return std::make_shared<CollectableTile>(CollectableType::Watermelon, element);
    Fail(field, "unknown cell \"" + token + "\"");
}

// Splits at any run of white space, so rows may be padded to line up in columns. A blank row gives
// an empty list, which ParseRecipe refuses.
std::vector<std::string> Tokens(const std::string& row) {
    std::vector<std::string> out;
    std::istringstream in(row);
    for (std::string token; in >> token;) out.push_back(token);
    return out;
}

// The cells of rows or columns A-B in "rows A-B".
bool ParseSpan(const std::string& text, const char* word, int& from, int& to) {
    const std::string prefix = std::string(word) + " ";
    // The word must be followed by exactly one space before the number; with two, the number
    // starts with a space and from_chars refuses it.
    if (text.rfind(prefix, 0) != 0) return false;
    const std::string_view span = std::string_view(text).substr(prefix.size());
    const std::size_t dash = span.find('-');
    // Whole numbers only: "rows 3-5", "rows 4".
    auto number = [](std::string_view digits, int& out) {
        // from_chars reports success for "3x" after reading the 3, so the end is compared too. It
        // also refuses a number too big for an int.
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), out);
        return error == std::errc() && end == digits.data() + digits.size() && !digits.empty();
    };
    if (!number(span.substr(0, dash), from)) return false;
    if (dash == std::string_view::npos) {
        to = from;
    } else if (!number(span.substr(dash + 1), to)) {
        return false;
    }
    // The span is inclusive at both ends and counts from 0. This also refuses "rows 5-3", and
    // "rows 3--5", whose second number reads as -5. The upper end is not held against the board,
    // as its size is not known here.
    return from >= 0 && to >= from;
}

// Tells whether cell (x, y) lies in the named place on a board of the given size. `known`
// separates a cell outside the place from a name that means nothing; both return false.
bool Where(const std::string& where, int x, int y, int width, int height, bool& known) {
    known = true;
    int from = 0;
    int to = 0;
    if (where == "any") return true;
    // Thirds, with top and bottom rounded up and the middle taking the rest and more. Nine rows
    // split into 0-2, 3-5 and 6-8. With ten, top is 0-3, middle 3-6 and bottom 6-9, so rows 3 and
    // 6 belong to two places.
    if (where == "top") return y < (height + 2) / 3;
    if (where == "bottom") return y >= height - (height + 2) / 3;
    if (where == "middle") return y >= height / 3 && y < height - height / 3;
    // Two columns at each edge, so on a board up to four wide this is every cell.
    if (where == "sides") return x < 2 || x >= width - 2;
    // Leaves out a quarter, rounded down, at each edge: on a 9 x 9 board, rows and columns 2 to 6.
    if (where == "centre") return x >= width / 4 && x < width - width / 4 && y >= height / 4 && y < height - height / 4;
    if (ParseSpan(where, "rows", from, to)) return y >= from && y <= to;
    if (ParseSpan(where, "columns", from, to)) return x >= from && x <= to;
    known = false;
    return false;
}

}  // namespace

Recipe ParseRecipe(const std::string& text) {
    // With exceptions switched off, bad text comes back as a discarded value, so the caller sees a
    // RecipeError like any other and not the library's own exception.
    const Json json = Json::parse(text, nullptr, false);
    if (json.is_discarded()) Fail("recipe", "not JSON");
    if (!json.is_object()) Fail("recipe", "expected an object");
    static const char* const kKnown[] = {"id", "note", "band", "layout", "place", "colors", "goals", "moves", "seconds",
                                         "stars", "award", "collectableChance", "boosters", "tapBoosters"};
    // Refuses misspelt fields, which would otherwise be passed over and leave a default in place.
    // A new field has to be added to the list above as well as read below.
    for (const auto& [key, value] : json.items()) {
        if (std::find_if(std::begin(kKnown), std::end(kKnown), [&](const char* k) { return key == k; }) == std::end(kKnown)) {
            Fail(key, "unknown field");
        }
    }
    Recipe recipe;
    // The document is const, and operator[] on a const object must not be given a missing key, so
    // each optional field is tested with contains first.
    if (json.contains("id")) recipe.id = WholeField("id", json["id"], 1, 100000);

    if (!json.contains("layout") || !json["layout"].is_array() || json["layout"].empty()) {
        Fail("layout", "expected rows of cell tokens");
    }
    for (std::size_t y = 0; y < json["layout"].size(); ++y) {
        const std::string field = fmt::format("layout[{}]", y);
        if (!json["layout"][y].is_string()) Fail(field, "expected a row of cell tokens");
        recipe.layout.push_back(Tokens(json["layout"][y].get<std::string>()));
        if (recipe.layout.back().empty()) Fail(field, "an empty row");
        if (recipe.layout.back().size() != recipe.layout.front().size()) {
            Fail(field, fmt::format("{} cells, the first row has {}", recipe.layout.back().size(), recipe.layout.front().size()));
        }
        // The tile made here is thrown away; the call is for its errors, so a bad token is
        // reported with its row and column and not later from BuildLevel.
        for (std::size_t x = 0; x < recipe.layout.back().size(); ++x) Cell(fmt::format("{}[{}]", field, x), recipe.layout.back()[x]);
    }
    if (recipe.layout.size() > 12 || recipe.layout.front().size() > 12) Fail("layout", "at most 12 x 12 cells");

    if (json.contains("place")) {
        if (!json["place"].is_array()) Fail("place", "expected a list");
        for (std::size_t i = 0; i < json["place"].size(); ++i) {
            const std::string field = fmt::format("place[{}]", i);
            const Json& p = json["place"][i];
            if (!p.is_object() || !p.contains("tile") || !p["tile"].is_string() || !p.contains("count")) {
                Fail(field, "expected {\"tile\": TOKEN, \"count\": N or [least, most]}");
            }
            Placement placement;
            placement.token = p["tile"].get<std::string>();
            // A placement starting with a slash is a layer alone and is no cell by itself, so it
            // is checked as if laid on a random candy: "/i" is tried as "./i". An empty token goes
            // to Cell and fails there, which is why BuildLevel may look at the token's first
            // character.
            if (placement.token.rfind('/', 0) != 0) Cell(field + ".tile", placement.token);
            else Cell(field + ".tile", "." + placement.token);
            if (placement.token == "." || placement.token == "#" || placement.token == "_") {
                Fail(field + ".tile", "\"" + placement.token + "\" is what the cells hold already");
            }
            // 144 is the 12 x 12 cells of the largest board. Whether that many fit this one is
            // found out in BuildLevel.
            placement.count = RangeField(field + ".count", p["count"], 0, 144);
            if (p.contains("where")) {
                if (!p["where"].is_string()) Fail(field + ".where", "expected a name");
                placement.where = p["where"].get<std::string>();
                bool known = false;
                Where(placement.where, 0, 0, 1, 1, known);
                if (!known) Fail(field + ".where", "unknown place \"" + placement.where + "\" (any, top, middle, bottom, sides, centre, rows A-B, columns A-B)");
            }
            if (p.contains("mirror")) {
                if (!p["mirror"].is_boolean()) Fail(field + ".mirror", "expected true or false");
                placement.mirror = p["mirror"].get<bool>();
            }
            recipe.placements.push_back(placement);
        }
    }

    if (!json.contains("colors") || !json["colors"].is_array()) Fail("colors", "expected a list of colours");
    for (std::size_t i = 0; i < json["colors"].size(); ++i) {
        const auto colour = EnumField<CandyColor>(fmt::format("colors[{}]", i), json["colors"][i]);
        if (std::find(recipe.colors.begin(), recipe.colors.end(), colour) != recipe.colors.end()) {
            Fail(fmt::format("colors[{}]", i), "a colour given twice");
        }
        recipe.colors.push_back(colour);
    }
    if (recipe.colors.size() < 3) Fail("colors", fmt::format("at least three colours, found {}", recipe.colors.size()));

    if (!json.contains("goals") || !json["goals"].is_array() || json["goals"].empty()) Fail("goals", "expected a list of goals");
    for (std::size_t i = 0; i < json["goals"].size(); ++i) {
        const std::string field = fmt::format("goals[{}]", i);
        const Json& g = json["goals"][i];
        if (!g.is_object()) Fail(field, "expected an object");
        GoalRecipe goal;
        // Reads an amount of at least 1. Where "all" is allowed it is kept as -1, which no written
        // number can be, and BuildLevel replaces it with the count on the finished board.
        auto amount = [&](const char* key, bool allowAll) {
            if (!g.contains(key)) Fail(field, std::string("expected \"") + key + "\"");
            if (allowAll && g[key] == "all") return -1;
            return WholeField(field + "." + key, g[key], 1, 1'000'000);
        };
        // The first key found in this order decides the kind; a goal that holds both "score" and
        // "collect" is a score goal, and its other keys are not read.
        if (g.contains("score")) {
            goal.kind = "score";
            goal.amount = amount("score", false);
        } else if (g.contains("collect")) {
            goal.kind = "collect";
            // The name is stored after a round trip through the enum, so BuildLevel can turn it
            // back without checking that it exists.
            goal.what = engine::EnumToName(EnumField<CandyColor>(field + ".collect", g["collect"]));
            goal.amount = amount("amount", false);
        } else if (g.contains("element")) {
            goal.kind = "element";
            goal.what = engine::EnumToName(EnumField<ElementType>(field + ".element", g["element"]));
            goal.amount = amount("amount", true);
        } else if (g.contains("block")) {
            goal.kind = "block";
            goal.what = engine::EnumToName(EnumField<SpecialBlockType>(field + ".block", g["block"]));
            goal.amount = amount("amount", true);
        } else if (g.contains("collectable")) {
            goal.kind = "collectable";
            goal.what = engine::EnumToName(EnumField<CollectableType>(field + ".collectable", g["collectable"]));
            goal.amount = amount("amount", false);
        } else if (g.contains("chocolate")) {
            // Carries no amount; the value given for the key is not looked at.
            goal.kind = "chocolate";
        } else {
            Fail(field, "expected one of score, collect, element, block, collectable, chocolate");
        }
        recipe.goals.push_back(goal);
    }

    // Equal means both are there or neither is; exactly one must be given.
    if (json.contains("moves") == json.contains("seconds")) Fail("moves", "give the limit as either moves or seconds");
    if (json.contains("moves")) {
        recipe.limit = RangeField("moves", json["moves"], 1, 200);
    } else {
        recipe.limitType = LimitType::Time;
        recipe.limit = RangeField("seconds", json["seconds"], 5, 600);
    }
    if (json.contains("stars")) {
        const Json& s = json["stars"];
        if (!s.is_array() || s.size() != 3) Fail("stars", "expected three scores");
        std::array<int, 3> stars{};
        for (std::size_t i = 0; i < 3; ++i) stars[i] = WholeField(fmt::format("stars[{}]", i), s[i], 0, 10'000'000);
        // Equal scores pass, so [1000, 1000, 2000] is accepted and [2000, 1000, 3000] is not.
        if (!(stars[0] <= stars[1] && stars[1] <= stars[2])) Fail("stars", "expected ascending scores");
        recipe.stars = stars;
    }
    if (json.contains("award")) {
        if (json["award"] == "none") recipe.award = false;
        else recipe.awardType = EnumField<AwardedSpecialCandyType>("award", json["award"]);
    }
    if (json.contains("collectableChance")) recipe.collectableChance = WholeField("collectableChance", json["collectableChance"], 0, 100);
    if (json.contains("boosters")) {
        if (!json["boosters"].is_array()) Fail("boosters", "expected a list of boosters");
        // A given list is complete: what it leaves out is off, and an empty list turns all of them
        // off. Without the field the Recipe's own defaults stay.
        recipe.boosters.fill(false);
        for (std::size_t i = 0; i < json["boosters"].size(); ++i) {
            recipe.boosters[static_cast<std::size_t>(EnumField<BoosterType>(fmt::format("boosters[{}]", i), json["boosters"][i]))] = true;
        }
    }
    if (json.contains("band")) {
        const Json& b = json["band"];
        // The tests run left to right, so the size and types are known to be right before the
        // numbers are read. Testing least against 0, most against 1 and their order is enough to
        // keep both within 0 to 1.
        if (!b.is_array() || b.size() != 2 || !b[0].is_number() || !b[1].is_number() || b[0].get<double>() < 0 ||
            b[1].get<double>() > 1 || b[0].get<double>() > b[1].get<double>()) {
            Fail("band", "expected [least, most] pass rates from 0 to 1, found " + b.dump());
        }
        recipe.band = {b[0].get<double>(), b[1].get<double>()};
    }
    if (json.contains("tapBoosters")) {
        if (!json["tapBoosters"].is_boolean()) Fail("tapBoosters", "expected true or false");
        recipe.tapBoosters = json["tapBoosters"].get<bool>();
    }
    return recipe;
}

// Draws come from `seed` alone. `counts` holds one number for each placement, in order; the recipe
// itself is not changed. Needs a layout of equally long rows with at least one cell, as
// ParseRecipe leaves it.
Level BuildLevel(const Recipe& recipe, std::uint64_t seed, int limit, const std::vector<int>& counts) {
    const int height = static_cast<int>(recipe.layout.size());
    const int width = static_cast<int>(recipe.layout.front().size());
    std::vector<std::string> cells;
    // Row by row from the top, so cell (x, y) is at x + y * width, here and in level.tiles.
    for (const auto& row : recipe.layout) cells.insert(cells.end(), row.begin(), row.end());

    engine::Random random(seed);
    for (std::size_t p = 0; p < recipe.placements.size(); ++p) {
        const Placement& placement = recipe.placements[p];
        // When `counts` is shorter than the list of placements, the rest take the least of their
        // range.
        const int count = p < counts.size() ? counts[p] : placement.count.least;
        const bool layer = placement.token.front() == '/';
        // Gathered anew for each placement, so it sees what earlier ones put down. A cell that got
        // a tile or a layer is no longer open, hence the order of placements in the recipe
        // matters.
        std::vector<int> free;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                bool known = false;
                if (!Where(placement.where, x, y, width, height, known)) continue;
                // A mirrored placement draws from the left half only, with the middle column when
                // the width is odd: x up to 4 for 9 columns, up to 3 for 8. The place is tested
                // for the left cell alone, so "columns 0-1" on 9 columns also fills 7 and 8.
                if (placement.mirror && x > (width - 1) / 2) continue;
                auto open = [&](int at) {
                    const std::string& token = cells[static_cast<std::size_t>(at)];
                    // A layer goes under or over a plain candy; a tile takes a random candy's place.
                    const bool plain = token == "." || (token.size() == 1 && std::string_view("BGOPRY").find(token[0]) != std::string_view::npos);
                    return layer ? plain : token == ".";
                };
                const int at = x + y * width;
                const int mirrored = (width - 1 - x) + y * width;
                if (open(at) && (!placement.mirror || open(mirrored))) free.push_back(at);
            }
        }
        int placed = 0;
        while (placed < count) {
            // Thrown from inside the drawing, after some cells may have been filled; that leaves
            // nothing half done, as only the local `cells` was touched.
            if (free.empty()) {
                throw RecipeError(fmt::format("place[{}]: room for {} of \"{}\" {}, {} wanted", p, placed,
                                              placement.token, placement.where, count));
            }
            // The upper bound has to be exclusive, since the result is used as an index. The drawn
            // entry is erased, so a cell is not picked twice.
            const int drawn = random.Range(0, static_cast<int>(free.size()));
            const int at = free[static_cast<std::size_t>(drawn)];
            free.erase(free.begin() + drawn);
            // The same row, with the column counted from the other edge: on 9 columns, cell 11 is
            // x = 2, y = 1, and its twin is 6 + 9 = 15.
            const int mirrored = (width - 1 - at % width) + at / width * width;
            const bool pair = placement.mirror && mirrored != at;
            // A cell in the middle column is its own twin; leaving after the first pass keeps a
            // layer from being added to it twice. A real pair counts as two towards the number
            // wanted.
            for (const int cell : {at, mirrored}) {
                std::string& token = cells[static_cast<std::size_t>(cell)];
                // A layer is appended to the candy's token, so "R" and "/i" make "R/i"; a tile
                // replaces the token.
                token = layer ? token + placement.token : placement.token;
                ++placed;
                if (!pair) break;
            }
        }
    }

    Level level;
    level.id = recipe.id;
    level.width = width;
    level.height = height;
    for (std::size_t i = 0; i < cells.size(); ++i) level.tiles.push_back(Cell(fmt::format("layout cell {}", i), cells[i]));
    level.limitType = recipe.limitType;
    level.limit = limit;
    level.availableColors = recipe.colors;

    std::map<ElementType, int> elements;
    std::map<SpecialBlockType, int> blocks;
    for (const auto& cell : level.tiles) {
        // An empty cell is a null pointer in level.tiles, so it must be skipped before its element
        // is read.
        if (cell == nullptr) continue;
        if (cell->elementType != ElementType::None) ++elements[cell->elementType];
        if (const auto* block = As<SpecialBlockTile>(cell.get())) ++blocks[block->type];
    }
    int scoreGoal = 0;
    for (std::size_t i = 0; i < recipe.goals.size(); ++i) {
        const GoalRecipe& g = recipe.goals[i];
        if (g.kind == "score") {
            level.goals.push_back(std::make_shared<ReachScoreGoal>(g.amount));
            scoreGoal = g.amount;
        } else if (g.kind == "collect") {
            level.goals.push_back(std::make_shared<CollectCandyGoal>(*engine::EnumFromName<CandyColor>(g.what), g.amount));
        } else if (g.kind == "element") {
            const ElementType type = *engine::EnumFromName<ElementType>(g.what);
            int all = elements[type];
            // A syrup goal for "all" takes in cells of both syrup kinds: two "/s" and three "/S"
            // cells make 5.
            if (type == ElementType::Syrup1) all += elements[ElementType::Syrup2];
            level.goals.push_back(std::make_shared<CollectElementGoal>(type, g.amount < 0 ? all : g.amount));
        } else if (g.kind == "block") {
            const SpecialBlockType type = *engine::EnumFromName<SpecialBlockType>(g.what);
            level.goals.push_back(std::make_shared<CollectSpecialBlockGoal>(type, g.amount < 0 ? blocks[type] : g.amount));
        } else if (g.kind == "collectable") {
            level.goals.push_back(std::make_shared<CollectCollectableGoal>(*engine::EnumFromName<CollectableType>(g.what), g.amount));
        } else {
            level.goals.push_back(std::make_shared<DestroyAllChocolateGoal>());
        }
        const auto* counted = As<CollectElementGoal>(level.goals.back().get());
        const auto* destroyed = As<CollectSpecialBlockGoal>(level.goals.back().get());
        // A type that is not on the board reads as 0 from the maps. Only "all" is refused for
        // that; a written amount may exceed what the board starts with.
        if (g.amount < 0 && ((counted != nullptr && counted->amount == 0) || (destroyed != nullptr && destroyed->amount == 0))) {
            throw RecipeError(fmt::format("goals[{}]: \"all\" {}, but the board holds none", i, g.what));
        }
    }
    if (recipe.stars) {
        level.score1 = (*recipe.stars)[0];
        level.score2 = (*recipe.stars)[1];
        level.score3 = (*recipe.stars)[2];
    } else {
        // Set from play by the tuning; until then, from the score goal.
        level.score1 = std::max(scoreGoal, 1000);
        level.score2 = level.score1 * 2;
        level.score3 = level.score1 * 3;
    }
    level.awardSpecialCandies = recipe.award;
    level.awardedSpecialCandyType = recipe.awardType;
    level.collectableChance = recipe.collectableChance;
    for (int b = 0; b < 4; ++b) level.availableBoosters[static_cast<BoosterType>(b)] = recipe.boosters[static_cast<std::size_t>(b)];

    // The last gate: a recipe sound in each field can still make a level that breaks the rules for
    // levels. Only the first fault is reported.
    const std::vector<std::string> faults = LevelFaults(level);
    if (!faults.empty()) throw RecipeError("the level it makes: " + faults.front());
    return level;
}

}  // namespace Gemwick::LevelGen
