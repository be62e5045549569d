/*
 * Turns the player's progress into a window of map sections and moves that window along the path.
 * Build works out the starting section and its first level number, and BuildRoutine grows the
 * window around it through CreateSection, with sections and buttons taken from LevelPool;
 * PlaceAvatar then opens scrolling. After that a drag end may trade one edge section for a new one
 * at the other edge. Live sections are keyed by template, so seven of them need at least seven
 * templates. Two running level numbers, one per edge, carry the numbering, so sections must be
 * added next to an edge.
 */
#include "flow/map/MapBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/ObjectPool.h"
#include "engine/GameObject.h"
#include "engine/Ui.h"
#include "engine/World.h"
#include "flow/map/LevelButton.h"
#include "flow/map/MapSections.h"
#include "flow/map/NewScrollRect.h"
#include "services/PlayerData.h"
#include "services/TandryManager.h"

namespace Gemwick::Game::UI {

namespace {

// Gives 0 without a player record, which LocateLevel and CreateSection treat like a new player's:
// the map starts at level 1.
int NextLevel(engine::World& world) {
    const Tandry::PlayerData* player = Tandry::TandryManager::playerData(world).get();
    return player != nullptr ? player->nextLevel : 0;
}

int TemplateCount() { return static_cast<int>(MapSectionTemplates().size()); }

// C++'s % keeps the sign of the dividend, so the second step lifts a negative remainder: for -1
// and 7 it gives 6, a usable template index.
int Mod(int i, int n) { return ((i % n) + n) % n; }

// Callers use the result unchecked, so the object must carry a RectTransform.
engine::ui::RectTransform* Box(engine::GameObject& object) { return object.GetComponent<engine::ui::RectTransform>(); }

}  // namespace

LevelPool& LevelPool::Create(engine::GameObject& parent, Scenes::LevelScene* scene) {
    engine::GameObject& root = engine::ui::CreateWidget(parent, "LevelPool");
    auto& pool = root.AddComponent<LevelPool>();
    engine::GameObject& buttons = engine::ui::CreateWidget(root, "LevelButtons");
    pool.levelButtons = &buttons.AddComponent<Core::ObjectPool>(
        [scene](engine::GameObject& under) -> engine::GameObject& {
            LevelButton& button = LevelButton::Create(under);
            button.scene = scene;
            return button.gameObject();
        },
        0);
    for (int t = 0; t < TemplateCount(); ++t) {
        engine::GameObject& maps = engine::ui::CreateWidget(root, "LevelMaps");
        // The factory captures t by value because it can run long after the loop has ended. Pools
        // are added in template order, so a template's index is also its pool's index in
        // levelMaps.
        pool.levelMaps.push_back(&maps.AddComponent<Core::ObjectPool>(
            [t](engine::GameObject& under) -> engine::GameObject& { return BuildMapSection(under, t); }, 0));
    }
    return pool;
}

int MapBuilder::SlotCount(int templateIndex) const {
    return static_cast<int>(MapSectionTemplates().at(static_cast<std::size_t>(templateIndex)).slots.size());
}

// Walks the repeating templates, adding up their slots until the level falls inside one. With 20
// slots in each of the first two, level 25 passes section 0 (20 < 25) and gives section 1, place
// 25 - 20 - 1 = 4. For 0 the place is -1, so that Build's subtraction makes the first level 0 + 1
// = 1.
std::pair<int, int> MapBuilder::LocateLevel(int nextLevel) {
    if (nextLevel == 0) return {0, -1};
    const auto& templates = MapSectionTemplates();
    const int count = static_cast<int>(templates.size());
    int before = 0;
    for (int k = 0;; ++k) {
        const int slots = static_cast<int>(templates[static_cast<std::size_t>(k % count)].slots.size());
        if (before + slots >= nextLevel) return {k, std::abs(nextLevel - before - 1)};
        before += slots;
    }
}

void MapBuilder::Build() {
    Tandry::PlayerData* player = Tandry::TandryManager::playerData(world()).get();
    const int nextLevel = NextLevel(world());
    // The record's stored place is 0 for every player, which asks for the walk.
    int c = player != nullptr ? player->lastMapPartitionIndex : 0;
    buttonsPosAtMapPart = player != nullptr ? player->buttonsPosAtMapPart : 0;
    if (c == 0 && buttonsPosAtMapPart == 0) {
        const auto [section, place] = LocateLevel(nextLevel);
        c = section;
        buttonsPosAtMapPart = place;
    }
    firstMapPartitionIndex = c;
    currentMapPartitionIndex = c;
    // Sections below index 0 don't exist, so near the start the window's middle lies above the
    // current section. The sum c + addonMap is that middle: 3 for c = 1, and c itself from 3 on.
    // onScrollValueChanged counts its edges from this sum.
    addonMap = c < 3 ? 3 - c : 0;
    // No section has this index, so the first recycle passes the comparison in
    // onScrollValueChanged.
    lastMapPartitionIndex = INT_MAX;
    subMapPartitionCounter = 0;
    addMapPartitionCounter = 0;
    currentLevelToStart = nextLevel - buttonsPosAtMapPart;
    if (scrollRect != nullptr) {
        // Each call of Build adds one more listener, so it should run once per builder.
        scrollRect->onValueChangedDragEnd.push_back([this] { onScrollValueChanged(); });
        scrollRect->vertical = false;
    }
    StartRoutine(BuildRoutine());
}

engine::Routine MapBuilder::BuildRoutine() {
    mapPartitionsList.clear();
    live_.clear();
    if (levelMapEnd != nullptr) Box(*levelMapEnd)->anchoredPosition = {0, kMapEndY};
    const int c = currentMapPartitionIndex;
    // Draw positions 0 to 6 form the first window, with 3 at the container's origin. For c = 1 the
    // sections 0 to 6 take positions 0 to 6; for c = 10 the sections 7 to 13 do.
    const int p0 = std::min(c, 3);
    levelPartStart = p0;
    lastPosAtDraw = p0;
    int lowPos = p0;
    int highPos = p0;
    CreateSection(c, p0, true);
    int k = c - 1;
    int i = c + 1;
    // Each pass adds a section below, while there is one within three, and one above. Once index 0
    // is placed, the upper side goes on past c + 3 to make up the seven.
    while (static_cast<int>(live_.size()) <= maxMapPartitions) {
        co_await engine::WaitFrames{1};
        if (k >= 0 && k >= c - 3) {
            CreateSection(k, --lowPos, true);
            --k;
        }
        if (static_cast<int>(live_.size()) > maxMapPartitions) break;
        if (i <= c + 3 || k < 0) {
            CreateSection(i, ++highPos, true);
            ++i;
        }
    }
    PlaceAvatar();
    built_ = true;
}

// Puts section i of the endless sequence at draw position p and fills its slots with numbered
// buttons. With avatarSearch it also looks for the current level's button and brings the content
// to it; recycling leaves that out, so the player's scroll position isn't overridden.
void MapBuilder::CreateSection(int i, int p, bool avatarSearch) {
    const int t = Mod(i, TemplateCount());
    engine::GameObject* section = nullptr;
    if (const auto found = mapPartitionsList.find(t); found != mapPartitionsList.end()) {
        section = found->second;
        // Its old buttons go back before it shows other levels.
        for (LevelButton* button : live_[t].buttons) {
            levelpool->levelButtons->ReturnObject(button->gameObject());
            button->transform().SetParent(&levelpool->levelButtons->gameObject(), false);
        }
    } else {
        section = &levelpool->levelMaps[static_cast<std::size_t>(t)]->GetObject();
        mapPartitionsList[t] = section;
    }
    section->transform().SetParent(&levelMapRectTransform->gameObject(), false);
    Box(*section)->anchoredPosition = {0, static_cast<float>(p - 3) * height};

    const int s = SlotCount(t);
    // Keeps levelPartStart within three positions of p, so it follows the window's middle.
    // Starting from 0, positions 4, 5 and 6 move it to 1, 2 and 3. The comparison below then tells
    // a section added at the bottom from one added at the top.
    if (p - levelPartStart > 3) {
        ++levelPartStart;
    } else if (levelPartStart - p > 3) {
        --levelPartStart;
    }
    int number = 0;
    // lowestLevelIndex is the first level of the lowest section and heightsLevelIndex is one past
    // the last level of the highest. With 21 and 41, a 20-slot section on top starts at 41 and
    // moves the upper number to 61; one below starts at 1.
    if (p < levelPartStart) {
        number = lowestLevelIndex - s;
        lowestLevelIndex = number;
    } else if (p > levelPartStart) {
        number = heightsLevelIndex;
        heightsLevelIndex += s;
    } else {
        number = currentLevelToStart;
        lowestLevelIndex = number;
        heightsLevelIndex = number + s;
    }

    LiveSection& record = live_[t];
    record = LiveSection{i, t, p, number, section, {}};
    const int nextLevel = NextLevel(world());
    // The section's first child must hold one marker per slot, in slot order, since level numbers
    // are given out in that order.
    engine::GameObject* slots = section->transform().GetChild(0);
    for (int j = 0; j < s; ++j) {
        engine::GameObject* marker = slots->transform().GetChild(j);
        engine::GameObject& object = levelpool->levelButtons->GetObject();
        object.transform().SetParent(section, false);
        // The position is copied unchanged although the button hangs under the section and the
        // marker under the slots object, so the two parents must share an origin.
        Box(object)->anchoredPosition = Box(*marker)->anchoredPosition;
        auto* button = object.GetComponent<LevelButton>();
        button->changeChestScale = marker->transform().localScale().x < 0;
        if (avatarSearch && (number == nextLevel || (nextLevel == 0 && number == 1))) {
            currentButton = button;
            // Moves the content by the opposite of the button's height in the container, which
            // brings the button to the middle: a section at -4096 and a button at 500 give 3596.
            if (contentRectTransform != nullptr) {
                contentRectTransform->anchoredPosition.y =
                    -(Box(*section)->anchoredPosition.y + Box(object)->anchoredPosition.y);
            }
        }
        if (marker->transform().childCount() > 0) {
            engine::GameObject* wheel = marker->transform().GetChild(0);
            button->sidePos = Box(*wheel)->anchoredPosition;
            button->changeWheelScale = marker->transform().localScale().x < 0;
        } else {
            // Buttons come from a pool and may still hold another slot's wheel place, so a slot
            // without a wheel has to clear it.
            button->sidePos = {};
            button->changeWheelScale = false;
        }
        button->StartLevel(number);
        record.buttons.push_back(button);
        ++number;
    }
    lastPosAtDraw = p;
    // The new section was just added to the avatar's parent; moving the avatar last keeps it in
    // front.
    if (avatar != nullptr) avatar->transform().SetAsLastSibling();
    UpdateScrollLimits();
}

void MapBuilder::ReturnSection(int templateIndex) {
    const auto found = live_.find(templateIndex);
    if (found == live_.end()) return;
    for (LevelButton* button : found->second.buttons) {
        levelpool->levelButtons->ReturnObject(button->gameObject());
        button->transform().SetParent(&levelpool->levelButtons->gameObject(), false);
        // The pooled button may soon show another level, so the pointer to it is dropped. The
        // avatar needs no new search: it stands in the container, and the section comes back at
        // its old draw position.
        if (button == currentButton) currentButton = nullptr;
    }
    engine::GameObject* section = found->second.object;
    Core::ObjectPool* pool = levelpool->levelMaps[static_cast<std::size_t>(templateIndex)];
    pool->ReturnObject(*section);
    section->transform().SetParent(&pool->gameObject(), false);
    mapPartitionsList.erase(templateIndex);
    live_.erase(found);
}

engine::Vec2 MapBuilder::AvatarOffset(const LevelButton& button) const {
    // Beside the button, on the side away from the map's middle (the path bends back inwards
    // above and below it), where the scenery leaves a wheel's place free; on the other side
    // where the wheel stands there, or the map's edge is too near.
    constexpr float kDistance = LevelAvatar::kUnit * 1.8f;
    constexpr float kHalfAvatar = LevelAvatar::kUnit * 0.75f;
    const float x = Box(button.gameObject())->anchoredPosition.x;
    float side = x >= 0 ? 1.0f : -1.0f;
    const bool wheelThere =
        button.wheelSpin != nullptr && button.wheelSpin->activeSelf() && (button.sidePos.x > 0) == (side > 0);
    const bool offTheMap = std::fabs(x + side * kDistance) + kHalfAvatar > kMapWidth / 2;
    // Either reason turns the side once, and both together still turn it only once. A button at x
    // = 300 first tries the right, where the avatar would reach 300 + 180 + 75 = 555 from the
    // middle.
    if (wheelThere || offTheMap) side = -side;
    return {side * kDistance, 0};
}

void MapBuilder::PlaceAvatar() {
    if (currentButton != nullptr && avatar != nullptr) {
        // The avatar shares its parent with the sections, so section and button positions add up
        // to its own. The wheel test in AvatarOffset needs the button already set up by
        // StartLevel.
        const engine::Vec2 at = Box(*currentButton->transform().parent())->anchoredPosition +
                                Box(currentButton->gameObject())->anchoredPosition;
        avatar->rest = at + AvatarOffset(*currentButton);
        Box(avatar->gameObject())->anchoredPosition = avatar->rest;
        avatar->gameObject().SetActive(true);
        avatar->ShowChosenAvatar();
        avatar->floating = true;
        avatar->transform().SetAsLastSibling();
    }
    if (scrollRect != nullptr) scrollRect->vertical = true;
    UpdateScrollLimits();
    // CreateSection wrote the content's position directly; it is handed to the scroll rect only
    // now, after the limits cover the whole window.
    if (scrollRect != nullptr && contentRectTransform != nullptr) scrollRect->SetContentY(contentRectTransform->anchoredPosition.y);
}

void MapBuilder::onScrollValueChanged() {
    if (!built_ || lastMapPartitionIndex == currentMapPartitionIndex || contentRectTransform == nullptr) return;
    const float y = contentRectTransform->anchoredPosition.y;
    const int c = currentMapPartitionIndex;
    const int L = TemplateCount();
    if (y > height) {
        // The section wanted is four below the middle; below index 0 there is none, so the path
        // ends there.
        if (c + addonMap - 4 < 0) return;
        const int top = Mod(c + addonMap + 3, L);
        // Taking the outgoing top section's slots off first keeps the upper number right for the
        // next section added there; CreateSection updates only the lower one here.
        heightsLevelIndex -= SlotCount(top);
        // Goes before CreateSection: the outgoing and incoming indices are seven apart, so with
        // seven templates both use the same one.
        ReturnSection(top);
        const int p = addMapPartitionCounter - subMapPartitionCounter - 1;
        ++subMapPartitionCounter;
        CreateSection(c + addonMap - 4, p, false);
        // Container and content move by the same height in opposite directions, so what is on
        // screen keeps its place while the scroll offset comes back towards zero: 2100 becomes 52.
        levelMapRectTransform->anchoredPosition.y += height;
        if (scrollRect != nullptr) scrollRect->ShiftContent(-height);
        currentMapPartitionIndex = c - 1;
    } else if (y < -height) {
        const int bottom = Mod(c + addonMap - 3, L);
        lowestLevelIndex += SlotCount(bottom);
        ReturnSection(bottom);
        // The first step up draws at 7 and the next at 8. Stepping back down then gives 2 - 0 - 1
        // = 1, the position given up last.
        const int p = 7 + addMapPartitionCounter - subMapPartitionCounter;
        ++addMapPartitionCounter;
        CreateSection(c + addonMap + 4, p, false);
        levelMapRectTransform->anchoredPosition.y -= height;
        if (scrollRect != nullptr) scrollRect->ShiftContent(height);
        currentMapPartitionIndex = c + 1;
    } else {
        return;
    }
    lastMapPartitionIndex = c;
    ++recycles_;
    UpdateScrollLimits();
}

void MapBuilder::UpdateScrollLimits() {
    if (scrollRect == nullptr || canvas == nullptr || live_.empty()) return;
    int low = INT_MAX;
    int high = INT_MIN;
    for (const auto& [t, section] : live_) {
        low = std::min(low, section.drawPosition);
        high = std::max(high, section.drawPosition);
    }
    const float container = levelMapRectTransform->anchoredPosition.y;
    // A section's position is its middle, hence the extra half height at each end. With the
    // container at 0, positions 0 to 6 span -7168 to 7168, and a canvas 2000 tall lets the content
    // move between -6168 and 6168.
    const float bottom = container + static_cast<float>(low - 3) * height - height / 2;
    const float top = container + static_cast<float>(high - 3) * height + height / 2;
    const float half = canvas->size().y / 2;
    // The view never leaves the live sections.
    scrollRect->minY = half - top;
    scrollRect->maxY = -bottom - half;
}

// live_ is ordered by template, not by place on the map, hence the sort. The pointers hold until
// their section is returned to its pool.
std::vector<const MapBuilder::LiveSection*> MapBuilder::Sections() const {
    std::vector<const LiveSection*> sections;
    for (const auto& [t, section] : live_) sections.push_back(&section);
    std::sort(sections.begin(), sections.end(),
              [](const LiveSection* a, const LiveSection* b) { return a->drawPosition < b->drawPosition; });
    return sections;
}

std::pair<int, int> MapBuilder::VisibleLevels() const {
    if (canvas == nullptr) return {0, 0};
    const float screenTop = canvas->size().y;
    int lo = 0;
    int hi = 0;
    for (const auto& [t, section] : live_) {
        for (const LevelButton* button : section.buttons) {
            const engine::Rect r = Box(button->gameObject())->rect();
            // A button partly in view still counts; only one wholly below or above the canvas is
            // passed over.
            if (r.center.y + r.size.y / 2 < 0 || r.center.y - r.size.y / 2 > screenTop) continue;
            // Level numbers start at 1, so 0 can mean that no button has been found yet.
            lo = lo == 0 ? button->numLevel : std::min(lo, button->numLevel);
            hi = std::max(hi, button->numLevel);
        }
    }
    return {lo, hi};
}

}  // namespace Gemwick::Game::UI
