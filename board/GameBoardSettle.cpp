/*
 * Brings the board to rest after tiles are removed, then looks for a move to hint at. A settle
 * drops tiles, waits and searches for matches; a match starts another settle, so a cascade is a
 * chain of routines counted in runningSettles_. When the last of them finds nothing, chocolate
 * takes its turn, input returns and the hint timer starts. When the timer runs out, a random move
 * is highlighted, or the plain candies are replaced and the timer restarts, until a cap ends the
 * level. Hints come from the matcher's swap list, so lasting grid changes must be followed by
 * MarkSwapsStale.
 */
#include "board/GameBoard.h"
#include "board/GameplayConstants.h"
#include "board/SettleCount.h"
#include "board/Tile.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

namespace {

bool IsBlocker(const Tile* tile) { return As<SpecialBlock>(tile) != nullptr; }

}  // namespace

// Returns false, and starts nothing, when the board has no match. Otherwise the follow-up settle
// is already started on return, so the caller must not start its own.
bool GameBoard::HandleMatches(bool isPlayerMatch) {
    const MatchList& matches = matcher_.DetectAllMatches();
    if (matches.empty()) {
        return false;
    }
    const MatchOutcome outcome = explosions_.ResolveMatches(matches, isPlayerMatch, lastSwap_);
    CountCascade(isPlayerMatch);
    // A special holds the fall back for half its reported delay: a delay of 3 waits 1.5 seconds,
    // while plain matches fall without extra delay.
    StartRoutine(ApplyGravityAsync(outcome.anySpecial ? static_cast<float>(outcome.delay) * 0.5f : 0.0f));
    return true;
}

void GameBoard::CountCascade(bool isPlayerMatch) {
    if (isPlayerMatch) {
        consecutiveCascades_ = 0;
        return;
    }
    // v is the count before the increment, so the first automatic match after a player's gives 0
    // and shows nothing; the second, fourth and sixth bring the three texts.
    const int v = consecutiveCascades_++;
    if (links.gameScene != nullptr) {
        if (v == 1) links.gameScene->ShowComplimentText(UI::ComplimentType::Good);
        if (v == 3) links.gameScene->ShowComplimentText(UI::ComplimentType::Super);
        if (v == 5) links.gameScene->ShowComplimentText(UI::ComplimentType::Yummy);
    }
}

void GameBoard::ApplyGravity() { StartRoutine(ApplyGravityAsync(0)); }

engine::Routine GameBoard::ApplyGravityAsync(float delay) {
    // Lives in the routine's frame, so this settle stays counted across both waits until the
    // routine ends.
    const SettleCount settling(runningSettles_);
    LockInput();
    co_await engine::WaitSeconds{delay};
    presenter_.AnimateFalls(gravity_.ApplyGravityInternal());
    matcher_.MarkSwapsStale();
    co_await engine::WaitSeconds{GameplayConstants::PostExplosionWaitTime};

    // Stays false while awarding, so a settle in that phase never counts as stable and leaves
    // input locked.
    bool noMatch = false;
    if (currentlyAwarding_) {
        if (links.gameScene != nullptr) {
            links.gameScene->CheckEndGame();
        }
    } else {
        noMatch = !HandleMatches(false);
    }
    // A collectable taken at the bottom starts another fall, which settles the board in its
    // turn; so does a cascade. While any earlier settle is still on its way (a cascade waiting
    // out its delay) the board is not stable either: that settle has the last word. Only then
    // does the chocolate answer the turn, once, input come back and the scene decide the
    // level: a cascade still to come may complete the goals that decide it.
    const bool collected = gravity_.CheckCollectables();
    const bool stable = !collected && noMatch && runningSettles_ == 1;
    if (collected) {
        ApplyGravity();
    } else if (stable) {
        OnBoardStable();
    }
    UpdateBoosterGlow();
    if (stable && links.gameScene != nullptr) {
        links.gameScene->CheckEndGame();
    }
}

void GameBoard::OnBoardStable() {
    StopHintRoutine();
    if (!chocolateAnswered_) {
        if (explosions_.ExpandChocolate()) {
            matcher_.MarkSwapsStale();
        }
        // Set even if nothing spread, so later stable settles skip the spread for as long as the
        // flag stays set.
        chocolateAnswered_ = true;
    }
    explosions_.ForgetExplodedChocolate();
    inputLocked_ = false;
    StartHintRoutine();
}

void GameBoard::StartHintRoutine() {
    StopHintRoutine();
    hintRoutine_ = StartRoutine(HighlightRandomMatchAsync());
}

void GameBoard::StopHintRoutine() { StopRoutine(hintRoutine_); }

void GameBoard::StopHint() {
    StopHintRoutine();
    ClearSuggestedMatch();
}

engine::Routine GameBoard::HighlightRandomMatchAsync() {
    co_await engine::WaitSeconds{GameplayConstants::TimeBetweenRandomMatchSuggestions};
    HighlightRandomMatch();
}

void GameBoard::ClearSuggestedMatch() {
    // The list must still be full here, as it tells the presenter which tiles to reset.
    BoardPresenter::ClearHint(suggestedMatch_);
    suggestedMatch_.clear();
}

bool GameBoard::IsPlayableSwap(const TileSwap& swap) const {
    auto touchable = [this](const Tile* tile) {
        // A tile that is not on the grid gives a negative index, which has to be ruled out before
        // the element lookup.
        const int idx = grid_.GetTileIdx(tile);
        return idx >= 0 && grid_.GetElementType(idx) != ElementType::Ice && !IsBlocker(tile);
    };
    return touchable(swap.tileA) && touchable(swap.tileB);
}

// Exchanging the same two cells twice restores the grid, so look sees the swapped board without a
// real move. It must not alter the grid itself or keep results that depend on the swap lasting.
template <class Look>
void GameBoard::WithSwapped(int a, int b, Look&& look) {
    grid_.Exchange(a, b);
    look();
    grid_.Exchange(a, b);
}

void GameBoard::HighlightRandomMatch() {
    if (currentlyAwarding_) {
        return;
    }
    ClearSuggestedMatch();

    hintCandidates_.clear();
    for (const TileSwap& swap : matcher_.PossibleSwaps()) {
        if (IsPlayableSwap(swap)) {
            hintCandidates_.push_back(swap);
        }
    }

    if (!hintCandidates_.empty()) {
        regenerationsWithoutAMove_ = 0;
        // Range has to exclude its upper bound: with 3 candidates the index may be 0, 1 or 2.
        const TileSwap swap =
            hintCandidates_[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(hintCandidates_.size())))];
        const int a = grid_.GetTileIdx(swap.tileA);
        const int b = grid_.GetTileIdx(swap.tileB);
        const TileDef cellA = grid_.GetTileDef(a);
        const TileDef cellB = grid_.GetTileDef(b);
        // While swapped, tile A stands in cell B and the reverse, so each tile is tested at the
        // other's coordinates. If neither lines up, suggestedMatch_ stays empty.
        WithSwapped(a, b, [&] {
            if (matcher_.HasMatch(cellB.x, cellB.y)) {
                GetTilesToHighlight(swap.tileA, cellB.x, cellB.y, suggestedMatch_);
            } else if (matcher_.HasMatch(cellA.x, cellA.y)) {
                GetTilesToHighlight(swap.tileB, cellA.x, cellA.y, suggestedMatch_);
            }
        });
    } else if (HintColorBomb()) {
        regenerationsWithoutAMove_ = 0;
    } else {
        // Counts regenerations in a row that led to no move. With a cap of 3, counts 0, 1 and 2
        // regenerate and the fourth fruitless look ends the level; finding any move resets the
        // count.
        if (regenerationsWithoutAMove_ >= GameplayConstants::RegenerationsWithoutAMove) {
            EndWithoutMoves();
            return;
        }
        ++regenerationsWithoutAMove_;
        if (links.gameScene != nullptr) {
            links.gameScene->OpenPopup("Popups/RegenLevelPopup");
        }
        StartRoutine(RegenerateLevel());
        return;
    }
    BoardPresenter::ShowHint(suggestedMatch_);
}

// Appends the bomb and its neighbour to suggestedMatch_, which the caller must have cleared.
bool GameBoard::HintColorBomb() {
    // No swap: a colour bomb with a candy next to it is still a move.
    for (int x = 0; x < width(); ++x) {
        for (int y = 0; y < height(); ++y) {
            Tile* bomb = grid_.GetTile(x, y);
            if (As<ColorBomb>(bomb) == nullptr || grid_.GetElementType(grid_.GetTileIdx(x, y)) != ElementType::None) {
                continue;
            }
            // A bomb on the edge asks for cells outside the grid, such as x = -1, and relies on
            // GetTile giving no candy there.
            for (Tile* next : {grid_.GetTile(x - 1, y), grid_.GetTile(x + 1, y), grid_.GetTile(x, y - 1),
                               grid_.GetTile(x, y + 1)}) {
                if (As<Candy>(next) != nullptr) {
                    suggestedMatch_.push_back(bomb);
                    suggestedMatch_.push_back(next);
                    return true;
                }
            }
        }
    }
    return false;
}

// Here (x, y) is the cell to examine, and tile must already stand there, if only through a
// temporary swap. The tile comes first in out, even when nothing matches.
void GameBoard::GetTilesToHighlight(Tile* tile, int x, int y, std::vector<Tile*>& out) const {
    out.clear();
    out.push_back(tile);
    const auto* candy = As<Candy>(tile);
    if (candy == nullptr) {
        return;
    }
    auto collect = [&](int dx, int dy) {
        // No bound on i: the walk ends at the first cell without a candy of the same colour. With
        // matching candies at x = 1, 2 and 4 around x = 3, the left walk adds 2 then 1, and the
        // right walk adds 4.
        for (int i = 1;; ++i) {
            Tile* next = grid_.GetTile(x + dx * i, y + dy * i);
            const auto* nextCandy = As<Candy>(next);
            if (nextCandy == nullptr || nextCandy->color != candy->color) {
                break;
            }
            out.push_back(next);
        }
    };
    if (matcher_.HasHorizontalMatch(x, y)) {
        collect(-1, 0);
        // A horizontal match wins, so for an L or T shape only the row is collected.
        collect(1, 0);
    } else if (matcher_.HasVerticalMatch(x, y)) {
        collect(0, -1);
        collect(0, 1);
    }
}

// Appends the cells that would match if a and b were swapped, leaving out the moved tile's own
// cell. Existing entries in cells are kept and duplicates are not removed.
void GameBoard::LinedUpBySwap(int a, int b, std::vector<int>& cells) {
    Tile* tileA = grid_.TileAt(a);
    Tile* tileB = grid_.TileAt(b);
    if (tileA == nullptr || tileB == nullptr) {
        return;
    }
    std::vector<Tile*> lined;
    const auto lineUp = [&](Tile* tile, int cell) {
        const TileDef at = grid_.GetTileDef(cell);
        if (!matcher_.HasMatch(at.x, at.y)) {
            return;
        }
        GetTilesToHighlight(tile, at.x, at.y, lined);
        for (const Tile* matched : lined) {
            const int idx = grid_.GetTileIdx(matched);
            if (idx >= 0 && matched != tile) {
                cells.push_back(idx);
            }
        }
    };
    WithSwapped(a, b, [&] {
        lineUp(tileA, b);
        lineUp(tileB, a);
    });
}

void GameBoard::EndWithoutMoves() {
    // The limit goes to zero before the scene checks for the end, so that check sees no play left.
    progress_.SetLimit(0);
    progress_.ShowLimit();
    if (links.gameScene != nullptr) {
        links.gameScene->CheckEndGame();
    }
}

// Replaces normal candies only; other tiles keep their cells. The new board may lack a move too,
// which the restarted hint timer finds out.
engine::Routine GameBoard::RegenerateLevel() {
    co_await engine::WaitSeconds{GameplayConstants::RegenerationDelay};
    // The selected candy may be one that goes back to its pool below, to be handed out again
    // in another cell: the selection and its marker go with the old board.
    DisableSelectedObject();
    for (int x = 0; x < width(); ++x) {
        for (int y = 0; y < height(); ++y) {
            Tile* old = grid_.GetTile(x, y);
            if (!IsNormalCandy(old)) {
                continue;
            }
            // The new candy is taken before the old one goes back, so it is a fresh object.
            Tile* fresh = spawner_.CreateTile(x, y, false);
            fresh->transform().SetPosition(old->transform().position());
            grid_.SetTile(fresh, x, y);
            // Goes back last, because its position is still read above and the grid must no longer
            // hold it.
            TileSpawner::ReturnToPool(*old);
        }
    }
    matcher_.MarkSwapsStale();
    StartHintRoutine();
}

void GameBoard::UpdateBoosterGlow() {
    if (isTappingBoosters_ && !currentlyAwarding_) {
        presenter_.UpdateBoosterGlow();
    }
}

}  // namespace Gemwick::Game::Common
