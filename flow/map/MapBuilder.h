#pragma once

#include <climits>
#include <map>
#include <vector>

#include "engine/Component.h"
#include "engine/Math.h"
#include "engine/Routine.h"

namespace engine {
class GameObject;
namespace ui {
class Canvas;
class RectTransform;
}  // namespace ui
}  // namespace engine

namespace Gemwick::Core {
class ObjectPool;
}

namespace Gemwick::Game::Scenes {
class LevelScene;
}

namespace Gemwick::Game::UI {

class LevelAvatar;
class LevelButton;
class NewScrollRect;

// The pools the map is drawn from: one of level buttons and one per section template.
class LevelPool : public engine::Component {
public:
    Core::ObjectPool* levelButtons = nullptr;
    std::vector<Core::ObjectPool*> levelMaps;

    // The pools under `parent`, for the shipped section templates; `scene` is what the buttons
    // tell of their taps.
    static LevelPool& Create(engine::GameObject& parent, Scenes::LevelScene* scene);
};

// Builds the endless map from a few section templates: seven sections live at a time, the
// current level's in the middle where it can be, one section built per frame; as the player
// scrolls more than a section away, the farthest section goes back to its pool and one is built
// on the other side, with the level numbers running on.
class MapBuilder : public engine::Component {
public:
    static constexpr int maxMapPartitions = 6;
    static constexpr float height = 2048.0f;
    // Where the end-of-map marker stands in the content.
    static constexpr float kMapEndY = 7444.0f;

    LevelPool* levelpool = nullptr;
    engine::ui::RectTransform* contentRectTransform = nullptr;
    engine::ui::RectTransform* levelMapRectTransform = nullptr;
    engine::GameObject* levelMapEnd = nullptr;
    LevelAvatar* avatar = nullptr;
    int lastMapPartitionIndex = 0;
    int currentMapPartitionIndex = 0;
    int firstMapPartitionIndex = 0;
    int currentLevelToStart = 0;
    int buttonsPosAtMapPart = 0;
    engine::ui::Canvas* canvas = nullptr;
    // The live section of each template, by template index.
    std::map<int, engine::GameObject*> mapPartitionsList;
    int levelPartStart = 0;
    int lowestLevelIndex = 0;
    int heightsLevelIndex = 0;
    LevelButton* currentButton = nullptr;
    int subMapPartitionCounter = 0;
    int addMapPartitionCounter = 0;
    int lastPosAtDraw = 0;
    int addonMap = 0;
    NewScrollRect* scrollRect = nullptr;

    // A live section as the map stands: its index in the endless sequence, its template, its
    // draw position and its first level.
    struct LiveSection {
        int index = 0;
        int templateIndex = 0;
        int drawPosition = 0;
        int firstLevel = 0;
        engine::GameObject* object = nullptr;
        std::vector<LevelButton*> buttons;
    };

    // Starts the construction from the player record.
    void Build();
    bool built() const { return built_; }
    // The drag-end listener: recycles one section when the content is more than a section away.
    void onScrollValueChanged();

    // The live sections from the lowest up.
    std::vector<const LiveSection*> Sections() const;
    // The first and last level numbers with a button in the viewport, or {0, 0}.
    std::pair<int, int> VisibleLevels() const;
    int recycles() const { return recycles_; }

    // The section holding `nextLevel` (0 for a new player) and the level's 0-based place in it.
    static std::pair<int, int> LocateLevel(int nextLevel);

private:
    engine::Routine BuildRoutine();
    void CreateSection(int i, int p, bool avatarSearch);
    void ReturnSection(int templateIndex);
    void PlaceAvatar();
    // Where the avatar stands from the current level's button: beside it, off the path.
    engine::Vec2 AvatarOffset(const LevelButton& button) const;
    void UpdateScrollLimits();
    int SlotCount(int templateIndex) const;

    std::map<int, LiveSection> live_;
    bool built_ = false;
    int recycles_ = 0;
};

}  // namespace Gemwick::Game::UI
