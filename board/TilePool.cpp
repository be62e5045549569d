#include "board/TilePool.h"

#include <algorithm>
#include <string>

#include "board/BoardArt.h"
#include "core/ArtHandler.h"
#include "engine/World.h"

namespace Gemwick::Game::Common {

namespace {

constexpr std::array<CandyColor, 6> kColors = {CandyColor::Blue,   CandyColor::Green, CandyColor::Orange,
                                               CandyColor::Purple, CandyColor::Red,   CandyColor::Yellow};

// Enough idle instances for a full 9 x 9 board of one kind without creating any in play; for
// the specials, enough of each kind for a level rich in them (a colour bomb's combo turns every
// candy of a colour into one), so that their pools seldom grow in play.
constexpr int kCandyPoolSize = 30;
constexpr int kSpecialPoolSize = 12;
constexpr int kLayerPoolSize = 20;
constexpr int kBackgroundPoolSize = 41;

// A pool under the tile pool's object. `artName`, when given, is the art set's template that
// replaces the board's own.
Core::ObjectPool* MakePool(engine::GameObject& owner, const std::string& name, Core::Template prefab, int size,
                           const char* artName = nullptr) {
    if (artName != nullptr) {
        if (const Core::Template* art = owner.world().Get<Tandry::GameTools::ArtHandler>().Get(artName)) {
            prefab = *art;
        }
    }
    engine::GameObject& object = owner.world().CreateObject(name, &owner);
    return &object.AddComponent<Core::ObjectPool>(std::move(prefab), size);
}

}  // namespace

void TilePool::Awake() {
    engine::GameObject& o = gameObject();
    std::array<Pool*, 6> plain = {&blueCandyPool,   &greenCandyPool, &orangeCandyPool,
                                  &purpleCandyPool, &redCandyPool,   &yellowCandyPool};
    for (CandyColor color : kColors) {
        const std::string word = BoardArt::ColorWord(color);
        *plain[static_cast<std::size_t>(color)] =
            MakePool(o, word + "CandyPool", BoardArt::Candy(color), kCandyPoolSize, (word + "Candy").c_str());
    }
    horizontalBombPool =
        MakePool(o, "horizontalBombPool", BoardArt::LineBomb(StripeDirection::Horizontal), kSpecialPoolSize);
    verticalBombPool = MakePool(o, "verticalBombPool", BoardArt::LineBomb(StripeDirection::Vertical), kSpecialPoolSize);
    dynamitePool = MakePool(o, "dynamitePool", BoardArt::Dynamite(), kSpecialPoolSize);
    dronesPool = MakePool(o, "dronesPool", BoardArt::Drone(std::nullopt), kSpecialPoolSize);
    for (CandyColor color : kColors) {
        const std::string word = BoardArt::ColorWord(color);
        const auto i = static_cast<std::size_t>(color);
        horizontalStripedCandies[i] =
            MakePool(o, word + "HorizontalStripedPool", BoardArt::Striped(color, StripeDirection::Horizontal),
                     kSpecialPoolSize, (word + "HorizontalStripedCandy").c_str());
        verticalStripedCandies[i] =
            MakePool(o, word + "VerticalStripedPool", BoardArt::Striped(color, StripeDirection::Vertical),
                     kSpecialPoolSize, (word + "VerticalStripedCandy").c_str());
        wrappedCandies[i] = MakePool(o, word + "WrappedPool", BoardArt::Wrapped(color), kSpecialPoolSize,
                                     (word + "WrappedCandy").c_str());
        coloredDrones[i] = MakePool(o, word + "DronePool", BoardArt::Drone(color), kSpecialPoolSize);
    }
    colorBombCandyPool = MakePool(o, "colorBombCandyPool", BoardArt::ColorBombCandy(), kSpecialPoolSize, "colorBombCandy");
    tapColorBombCandyPool = MakePool(o, "tapColorBombCandyPool", BoardArt::TapColorBombCandy(), kSpecialPoolSize);
    honeyPool = MakePool(o, "honeyPool", BoardArt::Element(ElementType::Honey), kLayerPoolSize, "honey");
    icePool = MakePool(o, "icePool", BoardArt::Element(ElementType::Ice), kLayerPoolSize, "ice");
    syrup1Pool = MakePool(o, "syrup1Pool", BoardArt::Element(ElementType::Syrup1), kLayerPoolSize, "syrup1");
    syrup2Pool = MakePool(o, "syrup2Pool", BoardArt::Element(ElementType::Syrup2), kLayerPoolSize, "syrup2");
    marshmallowPool =
        MakePool(o, "marshmallowPool", BoardArt::Block(SpecialBlockType::Marshmallow), kLayerPoolSize, "marshmallow");
    chocolatePool = MakePool(o, "chocolatePool", BoardArt::Block(SpecialBlockType::Chocolate), kLayerPoolSize, "chocolate");
    unbreakablePool =
        MakePool(o, "unbreakablePool", BoardArt::Block(SpecialBlockType::Unbreakable), kLayerPoolSize, "unbreakable");
    cherryPool = MakePool(o, "cherryPool", BoardArt::CollectableOf(CollectableType::Cherry), kSpecialPoolSize, "cherry");
    watermelonPool =
        MakePool(o, "watermelonPool", BoardArt::CollectableOf(CollectableType::Watermelon), kSpecialPoolSize, "watermelon");
    lightBgTilePool = MakePool(o, "lightBgTilePool", BoardArt::Background(true), kBackgroundPoolSize, "lightBgTile");
    darkBgTilePool = MakePool(o, "darkBgTilePool", BoardArt::Background(false), kBackgroundPoolSize, "darkBgTile");

    candies = {blueCandyPool, greenCandyPool, orangeCandyPool, purpleCandyPool, redCandyPool, yellowCandyPool};
    specialBlocks = {marshmallowPool, chocolatePool, unbreakablePool};
    collectables = {cherryPool, watermelonPool};
}

std::array<TilePool::Pool, TilePool::kPoolCount> TilePool::Pools() const {
    std::array<Pool, kPoolCount> pools{};
    auto* next = pools.begin();
    for (const Pool pool : {blueCandyPool, greenCandyPool, orangeCandyPool, purpleCandyPool, redCandyPool,
                            yellowCandyPool, horizontalBombPool, verticalBombPool, dynamitePool, dronesPool}) {
        *next++ = pool;
    }
    for (const auto* group : {&horizontalStripedCandies, &verticalStripedCandies, &wrappedCandies, &coloredDrones}) {
        next = std::copy(group->begin(), group->end(), next);
    }
    for (const Pool pool : {colorBombCandyPool, tapColorBombCandyPool, honeyPool, icePool, syrup1Pool, syrup2Pool,
                            marshmallowPool, chocolatePool, unbreakablePool, cherryPool, watermelonPool,
                            lightBgTilePool, darkBgTilePool}) {
        *next++ = pool;
    }
    return pools;
}

}  // namespace Gemwick::Game::Common
