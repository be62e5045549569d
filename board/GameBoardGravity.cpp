#include "board/FxPool.h"
#include "board/GameBoard.h"
#include "board/GameplayConstants.h"
#include "board/SettleCount.h"
#include "board/Tile.h"
#include "core/SoundManager.h"
#include "engine/Animator.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

namespace {

bool IsBlocker(const Tile* tile) { return As<SpecialBlock>(tile) != nullptr; }

bool HasIce(const GameBoard& board, const Tile* tile) {
    return board.GetElementType(board.GetTileIdx(tile)) == ElementType::Ice;
}

}  // namespace

void GameBoard::ApplyGravity() { StartRoutine(ApplyGravityAsync(0)); }

engine::Routine GameBoard::ApplyGravityAsync(float delay) {
    const SettleCount settling(runningSettles_);
    LockInput();
    co_await engine::WaitSeconds{delay};
    ApplyGravityInternal();
    possibleSwaps.MarkStale();
    co_await engine::WaitSeconds{GameplayConstants::PostExplosionWaitTime};

    bool noMatch = false;
    if (currentlyAwarding) {
        if (gameScene != nullptr) {
            gameScene->CheckEndGame();
        }
    } else {
        noMatch = !HandleMatches(false);
    }
    // A collectable taken at the bottom starts another fall, which settles the board in its
    // turn; so does a cascade. While any earlier settle is still on its way (a cascade waiting
    // out its delay) the board is not stable either: that settle has the last word. Only then
    // does the chocolate answer the turn, once, input come back and the scene decide the
    // level: a cascade still to come may complete the goals that decide it.
    const bool collected = CheckCollectables();
    const bool stable = !collected && noMatch && runningSettles_ == 1;
    if (collected) {
        ApplyGravity();
    } else if (stable) {
        StopHintRoutine();
        if (!chocolateAnswered_) {
            ExpandChocolate();
            chocolateAnswered_ = true;
        }
        explodedChocolate = false;
        inputLocked = false;
        StartHintRoutine();
    }
    UpdateBoosterGlow();
    if (stable && gameScene != nullptr) {
        gameScene->CheckEndGame();
    }
}

bool GameBoard::IsHole(int x, int y) const {
    const int idx = GetTileIdx(x, y);
    return idx >= 0 && static_cast<std::size_t>(idx) < holes_.size() && holes_[static_cast<std::size_t>(idx)] != 0;
}

void GameBoard::ApplyGravityInternal() {
    const int w = width();
    const int h = height();
    engine::Tweens& tweens = world().tweens();
    fallSoundPending_ = true;

    // Falls, bottom-up in each column, so the cells below are settled before the ones above
    // look for a place. Tiles pass through holes; a blocker holds up everything above it.
    for (int x = 0; x < w; ++x) {
        for (int y = h - 1; y >= 0; --y) {
            Tile* tile = GetTile(x, y);
            if (tile == nullptr || IsBlocker(tile)) {
                continue;
            }
            int landing = -1;
            for (int below = y + 1; below < h; ++below) {
                Tile* other = GetTile(x, below);
                if (IsBlocker(other)) {
                    break;
                }
                if (other == nullptr && !IsHole(x, below)) {
                    landing = below;
                }
            }
            if (landing < 0) {
                continue;
            }
            SetTile(tile, x, landing);
            SetTile(nullptr, x, y);
            tweens.Move(*this, tile->gameObject(), tilePositions[static_cast<std::size_t>(GetTileIdx(x, landing))],
                        GameplayConstants::TileDropSpeed, engine::Ease::InQuad, [this, tile] { OnTileFell(tile); });
        }
    }

    // Refill from the top; it stops at the first blocker, and the cells under it wait until
    // the blocker is destroyed.
    for (int x = 0; x < w; ++x) {
        int k = 0;
        for (int y = 0; y < h; ++y) {
            Tile* tile = GetTile(x, y);
            if (IsBlocker(tile)) {
                break;
            }
            if (tile == nullptr && !IsHole(x, y)) {
                ++k;
            }
        }
        const engine::Vec3 top = tilePositions[static_cast<std::size_t>(x)];
        for (int y = 0; y < h && k > 0; ++y) {
            Tile* tile = GetTile(x, y);
            if (IsBlocker(tile)) {
                break;
            }
            if (tile != nullptr || IsHole(x, y)) {
                continue;
            }
            // The first new tile of a column starts highest, so they enter in the order they
            // will lie.
            Tile* fresh = CreateTile(x, y, true);
            fresh->transform().SetPosition({top.x, top.y + static_cast<float>(k) * tileH, top.z});
            tweens.Move(*this, fresh->gameObject(), tilePositions[static_cast<std::size_t>(GetTileIdx(x, y))],
                        GameplayConstants::TileDropSpeed, engine::Ease::InQuad, [this, fresh] { OnTileDropped(fresh); });
            SetTile(fresh, x, y);
            --k;
        }
    }
}

void GameBoard::OnTileFell(Tile* tile) {
    const int idx = GetTileIdx(tile);
    if (idx >= 0) {
        tile->y = GetTileDef(idx).y;
    }
    SetTrigger(tile, "Falling");
    if (fallSoundPending_) {
        fallSoundPending_ = false;
        Core::SoundManager::Play(world(), "CandyFalling");
    }
}

void GameBoard::OnTileDropped(Tile* tile) { SetTrigger(tile, "Falling"); }

bool GameBoard::CheckCollectables() {
    bool any = false;
    for (int x = 0; x < width(); ++x) {
        for (int y = height() - 1; y >= 0; --y) {
            Tile* tile = GetTile(x, y);
            if (tile == nullptr || As<Unbreakable>(tile) != nullptr) {
                continue;
            }
            if (auto* collectable = As<Collectable>(tile)) {
                SetTile(nullptr, x, y);
                gameState.AddCollectable(collectable->type);
                UpdateScore(GetTileScore(*collectable));
                fxPool->Play(fxPool->collectableExplosion, collectable->transform().position());
                Core::SoundManager::Play(world(), "Collectable");
                ReturnToPool(*collectable);
                any = true;
            }
            break;
        }
    }
    if (any && gameUi != nullptr) {
        gameUi->UpdateGoals(gameState);
    }
    return any;
}

void GameBoard::StartHintRoutine() {
    StopHintRoutine();
    hintRoutine_ = StartRoutine(HighlightRandomMatchAsync());
}

void GameBoard::StopHintRoutine() { StopRoutine(hintRoutine_); }

engine::Routine GameBoard::HighlightRandomMatchAsync() {
    co_await engine::WaitSeconds{GameplayConstants::TimeBetweenRandomMatchSuggestions};
    HighlightRandomMatch();
}

void GameBoard::ClearSuggestedMatch() {
    for (Tile* tile : suggestedMatch) {
        if (tile != nullptr && tile->gameObject().activeInHierarchy()) {
            SetTrigger(tile, "Reset");
        }
    }
    suggestedMatch.clear();
}

bool GameBoard::IsPlayableSwap(const Swap& swap) const {
    return GetTileIdx(swap.tileA) >= 0 && GetTileIdx(swap.tileB) >= 0 && !HasIce(*this, swap.tileA) &&
           !HasIce(*this, swap.tileB) && !IsBlocker(swap.tileA) && !IsBlocker(swap.tileB);
}

void GameBoard::HighlightRandomMatch() {
    if (currentlyAwarding) {
        return;
    }
    ClearSuggestedMatch();

    hintCandidates_.clear();
    for (const Swap& swap : possibleSwaps) {
        if (IsPlayableSwap(swap)) {
            hintCandidates_.push_back(swap);
        }
    }

    if (!hintCandidates_.empty()) {
        regenerationsWithoutAMove_ = 0;
        const Swap swap =
            hintCandidates_[static_cast<std::size_t>(world().random().Range(0, static_cast<int>(hintCandidates_.size())))];
        const TileDef a = GetTileDef(GetTileIdx(swap.tileA));
        const TileDef b = GetTileDef(GetTileIdx(swap.tileB));
        SetTile(swap.tileB, a.x, a.y);
        SetTile(swap.tileA, b.x, b.y);
        if (HasMatch(b.x, b.y)) {
            suggestedMatch = GetTilesToHighlight(swap.tileA, b.x, b.y);
        } else if (HasMatch(a.x, a.y)) {
            suggestedMatch = GetTilesToHighlight(swap.tileB, a.x, a.y);
        }
        SetTile(swap.tileA, a.x, a.y);
        SetTile(swap.tileB, b.x, b.y);
    } else {
        // No swap: a colour bomb with a candy next to it is still a move.
        for (int x = 0; x < width() && suggestedMatch.empty(); ++x) {
            for (int y = 0; y < height() && suggestedMatch.empty(); ++y) {
                Tile* bomb = GetTile(x, y);
                if (As<ColorBomb>(bomb) == nullptr || GetElementType(GetTileIdx(x, y)) != ElementType::None) {
                    continue;
                }
                for (Tile* next : {GetTile(x - 1, y), GetTile(x + 1, y), GetTile(x, y - 1), GetTile(x, y + 1)}) {
                    if (As<Candy>(next) != nullptr) {
                        suggestedMatch.push_back(bomb);
                        suggestedMatch.push_back(next);
                        break;
                    }
                }
            }
        }
        if (suggestedMatch.empty()) {
            if (regenerationsWithoutAMove_ >= GameplayConstants::RegenerationsWithoutAMove) {
                EndWithoutMoves();
                return;
            }
            ++regenerationsWithoutAMove_;
            if (gameScene != nullptr) {
                gameScene->OpenPopup("Popups/RegenLevelPopup");
            }
            StartRoutine(RegenerateLevel());
            return;
        }
        regenerationsWithoutAMove_ = 0;
    }
    for (Tile* tile : suggestedMatch) {
        if (tile->gameObject().activeInHierarchy()) {
            SetTrigger(tile, "SuggestedMatch");
        }
    }
}

const std::vector<Tile*>& GameBoard::GetTilesToHighlight(Tile* tile, int x, int y) {
    highlight_.clear();
    highlight_.push_back(tile);
    const auto* candy = As<Candy>(tile);
    if (candy == nullptr) {
        return highlight_;
    }
    auto collect = [&](int dx, int dy) {
        for (int i = 1;; ++i) {
            const auto* next = As<Candy>(GetTile(x + dx * i, y + dy * i));
            if (next == nullptr || next->color != candy->color) {
                break;
            }
            highlight_.push_back(GetTile(x + dx * i, y + dy * i));
        }
    };
    if (HasHorizontalMatch(x, y)) {
        collect(-1, 0);
        collect(1, 0);
    } else if (HasVerticalMatch(x, y)) {
        collect(0, -1);
        collect(0, 1);
    }
    return highlight_;
}

void GameBoard::EndWithoutMoves() {
    currentLimit = 0;
    UpdateLimitText();
    if (gameScene != nullptr) {
        gameScene->CheckEndGame();
    }
}

engine::Routine GameBoard::RegenerateLevel() {
    co_await engine::WaitSeconds{GameplayConstants::RegenerationDelay};
    // The selected candy may be one that goes back to its pool below, to be handed out again
    // in another cell: the selection and its marker go with the old board.
    DisableSelectedObject();
    for (int x = 0; x < width(); ++x) {
        for (int y = 0; y < height(); ++y) {
            Tile* old = GetTile(x, y);
            if (!IsNormalCandy(old)) {
                continue;
            }
            // The new candy is taken before the old one goes back, so it is a fresh object.
            Tile* fresh = CreateTile(x, y, false);
            fresh->transform().SetPosition(old->transform().position());
            SetTile(fresh, x, y);
            ReturnToPool(*old);
        }
    }
    possibleSwaps.MarkStale();
    StartHintRoutine();
}

void GameBoard::UpdateBoosterGlow() {
    if (!isTappingBoosters || currentlyAwarding) {
        return;
    }
    for (Tile* tile : tiles) {
        if (!IsComboAvailable(tile)) {
            continue;
        }
        engine::GameObject* glow = tile->transform().Find("Glow");
        if (glow == nullptr) {
            continue;
        }
        bool comboNearby = false;
        for (const Tile* neighbour : GetTileNeighbors(tile)) {
            comboNearby = comboNearby || IsComboAvailable(neighbour);
        }
        glow->SetActive(comboNearby);
    }
}

}  // namespace Gemwick::Game::Common
