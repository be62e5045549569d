/*
 * Builds the table of tutorials by level number. Step makes the steps that end on a tap,
 * Definition wraps a list of steps, and ShippedTutorials pairs each definition with its level.
 * Cells are written as x + y * 9, so the numbers hold only for a board nine cells wide.
 */
#include "flow/level/Tutorials.h"

#include <memory>
#include <string>
#include <utility>

#include "flow/level/TutorialHint.h"

namespace Tandry::GameTools {

namespace {

// Leaves the clickable cells empty and `showsSwap` false, so any tap completes the step; the
// `true` adds the line that asks for that tap.
std::shared_ptr<TutTask> Step(std::string description, std::string message, std::vector<int> highlighted = {}) {
    auto step = std::make_shared<TutTask>();
    step->description = std::move(description);
    step->hilightedObjsIndexes = std::move(highlighted);
    step->hint = TutorialHint::Template(std::move(message), true);
    return step;
}

std::shared_ptr<SO_Tutorial> Definition(std::vector<std::shared_ptr<TutTask>> steps) {
    auto definition = std::make_shared<SO_Tutorial>();
    definition->tuts = std::move(steps);
    return definition;
}

}  // namespace

// Each call makes new step records, so completing a step from one result leaves those of another
// untouched.
std::vector<TutorialData> ShippedTutorials() {
    // Level 1: the first swap, the board's first playable one, shown by the hand.
    auto swap = std::make_shared<TutTask>();
    swap->description = "The first swap: the board's first playable swap, the only one it takes.";
    swap->showsSwap = true;
    // This step ends on the swap and not on a tap, hence no tap line.
    swap->hint = TutorialHint::Template("Swap two neighbouring candies to line up three of a colour!", false);

    auto boosters = Step("The booster bar under the board.",
                         "Stuck? Boosters under the board clear candies for you: tap one, then a candy.");
    boosters->hilightedWidget = "BoosterBar";

    // Level 3's striped candy stands at (4, 7); its ice covers rows 3 to 5, columns 1 to 7.
    std::vector<int> ice;
    // Gives 21 cells, from 1 + 3 * 9 = 28 to 7 + 5 * 9 = 52.
    for (int y = 3; y <= 5; ++y) {
        for (int x = 1; x <= 7; ++x) ice.push_back(x + y * 9);
    }
    auto striped = Step("Level 3's striped candy.",
                        "A striped candy clears its whole row or column when it is matched. Line up four to make one!",
                        {4 + 7 * 9});
    auto iced = Step("Level 3's ice.", "Candies under ice cannot be moved. Make matches on them to break the ice.",
                     ice);

    // Level 4's marshmallows fill most of rows 3 and 6.
    auto marshmallow = Step("Level 4's marshmallows.",
                            "Marshmallows block the way. Match candies next to them to clear them.",
                            {1 + 3 * 9, 2 + 3 * 9, 3 + 3 * 9, 5 + 3 * 9, 6 + 3 * 9, 7 + 3 * 9, 0 + 6 * 9, 1 + 6 * 9,
                             3 + 6 * 9, 4 + 6 * 9, 5 + 6 * 9, 7 + 6 * 9, 8 + 6 * 9});

    // The steps of a definition run in the order listed, so level 3 shows the striped candy before
    // the ice.
    return {
        {Definition({swap}), 1},
        {Definition({boosters}), 2},
        {Definition({striped, iced}), 3},
        {Definition({marshmallow}), 4},
    };
}

}  // namespace Tandry::GameTools
