/*
 * Turns the kinds of things on a board into templates: callables that, given a parent, create one
 * game object under it, fit its components and return it. Calling a function here creates no
 * object; that happens when the returned template is run. Tiles go through TileTemplate, which
 * adds what they share and leaves the tile component to a small callback, while layers,
 * backgrounds and effects start from a bare Sprite. The lambdas hold their arguments by value, so
 * a template can outlive the call that made it and be run many times.
 */
#include "board/BoardArt.h"

#include <array>
#include <vector>
#include <string>

#include "board/Tile.h"
#include "core/AutoKillPooled.h"
#include "engine/Animator.h"
#include "engine/ParticleSystem.h"
#include "engine/Physics2D.h"
#include "engine/SpriteRenderer.h"
#include "engine/World.h"

namespace Gemwick::Game::Common::BoardArt {

namespace {

// Sets the order in which a tap colour bomb gets its coloured children.
constexpr std::array<CandyColor, 6> kColors = {CandyColor::Blue,   CandyColor::Green, CandyColor::Orange,
                                               CandyColor::Purple, CandyColor::Red,   CandyColor::Yellow};

// The name serves twice, as the object's name and as the sprite to show.
engine::GameObject& Sprite(engine::GameObject& parent, const std::string& name, int order) {
    engine::GameObject& object = parent.world().CreateObject(name, &parent);
    object.AddComponent<engine::SpriteRenderer>(name, engine::Vec2{kTileSize, kTileSize}, order);
    return object;
}

// A tile object: sprite, collider, tag, animator and the tile component made by `make`.
template <class Make>
Core::Template TileTemplate(std::string sprite, Make make, bool destructable = true) {
    // The same captured sprite name is used on each run, so it is only read here and never moved
    // out.
    return [sprite = std::move(sprite), make, destructable](engine::GameObject& parent) -> engine::GameObject& {
        engine::GameObject& object = Sprite(parent, sprite, kTileOrder);
        object.SetTag("Tile");
        object.AddComponent<engine::BoxCollider2D>(engine::Vec2{kTileSize, kTileSize});
        object.AddComponent<engine::Animator>();
        // The tile component comes last, when the collider and animator are already on the object.
        // The flag is set after it, so it overrides whatever the component began with.
        Tile& tile = make(object);
        tile.destructable = destructable;
        return object;
    };
}

// A child that lights up a tap special while it waits to be used.
void AddGlow(engine::GameObject& tile) {
    // At 1.2 times the tile size and one order below it, the glow shows as a rim around the tile.
    engine::GameObject& glow = tile.world().CreateObject("Glow", &tile);
    glow.AddComponent<engine::SpriteRenderer>("glow", engine::Vec2{kTileSize * 1.2f, kTileSize * 1.2f},
                                              kTileOrder - 1);
}

}  // namespace

std::string ColorWord(CandyColor color) {
    // Indexed by the enum's value, so the words must stand in the order of CandyColor, and a value
    // above 5 would read past the end.
    static constexpr std::array<const char*, 6> kWords = {"blue", "green", "orange", "purple", "red", "yellow"};
    return kWords[static_cast<std::size_t>(color)];
}

Core::Template Candy(CandyColor color) {
    return TileTemplate(ColorWord(color) + "Candy",
                        [color](engine::GameObject& o) -> Tile& { return o.AddComponent<Common::Candy>(color); });
}

Core::Template Striped(CandyColor color, StripeDirection direction) {
    // Blue and horizontal, for example, give the sprite name "blueHorizontalStripedCandy".
    const char* kind = direction == StripeDirection::Horizontal ? "HorizontalStripedCandy" : "VerticalStripedCandy";
    return TileTemplate(ColorWord(color) + kind, [color, direction](engine::GameObject& o) -> Tile& {
        return o.AddComponent<StripedCandy>(color, direction);
    });
}

Core::Template Wrapped(CandyColor color) {
    return TileTemplate(ColorWord(color) + "WrappedCandy",
                        [color](engine::GameObject& o) -> Tile& { return o.AddComponent<WrappedCandy>(color); });
}

Core::Template ColorBombCandy() {
    return TileTemplate("colorBombCandy", [](engine::GameObject& o) -> Tile& { return o.AddComponent<ColorBomb>(); });
}

Core::Template TapColorBombCandy() {
    return TileTemplate("tapColorBomb", [](engine::GameObject& o) -> Tile& {
        auto& bomb = o.AddComponent<TapColorBomb>();
        for (CandyColor color : kColors) {
            // The children are drawn at the tile's own order, and the bomb keeps plain pointers to
            // them, which hold only while the children exist.
            engine::GameObject& child = Sprite(o, ColorWord(color) + "TapColorBomb", kTileOrder);
            bomb.innerColor.push_back(ColorBombTypes{color, &child});
        }
        AddGlow(o);
        // The starting colour is chosen after the loop, once all six children are in innerColor.
        bomb.SetColor(CandyColor::Blue);
        return bomb;
    });
}

Core::Template LineBomb(StripeDirection direction) {
    return TileTemplate(direction == StripeDirection::Horizontal ? "horizontalBomb" : "verticalBomb",
                        [direction](engine::GameObject& o) -> Tile& {
                            auto& bomb = o.AddComponent<Common::LineBomb>(direction);
                            AddGlow(o);
                            return bomb;
                        });
}

Core::Template Dynamite() {
    return TileTemplate("dynamite", [](engine::GameObject& o) -> Tile& {
        auto& dynamite = o.AddComponent<Common::Dynamite>();
        AddGlow(o);
        return dynamite;
    });
}

Core::Template Drone(std::optional<CandyColor> color) {
    // The colour only picks the sprite, as in "redDrone"; the Drone component is made the same way
    // with or without it.
    return TileTemplate(color ? ColorWord(*color) + "Drone" : "drone", [](engine::GameObject& o) -> Tile& {
        auto& drone = o.AddComponent<Common::Drone>();
        engine::GameObject& glitter = o.world().CreateObject("ParticlesGlitter", &o);
        glitter.AddComponent<engine::ParticleSystem>(8, 1.0f);
        // The glitter starts inactive, so it has to be switched on before it can show.
        glitter.SetActive(false);
        return drone;
    });
}

Core::Template Element(ElementType element) {
    static constexpr std::array<const char*, 5> kNames = {"", "honey", "ice", "syrup1", "syrup2"};
    const std::string name = kNames[static_cast<std::size_t>(element)];
    // Ice lies over the tile at order 1, the other elements under it at order -1.
    const int order = element == ElementType::Ice ? kOverLayerOrder : kUnderLayerOrder;
    // A layer is a sprite alone: without the "Tile" tag, a collider or a tile component.
    return [name, order](engine::GameObject& parent) -> engine::GameObject& { return Sprite(parent, name, order); };
}

Core::Template Block(SpecialBlockType block) {
    switch (block) {
        case SpecialBlockType::Marshmallow:
            return TileTemplate("marshmallow",
                                [](engine::GameObject& o) -> Tile& { return o.AddComponent<Marshmallow>(); });
        case SpecialBlockType::Chocolate:
            return TileTemplate("chocolate", [](engine::GameObject& o) -> Tile& { return o.AddComponent<Chocolate>(); });
        case SpecialBlockType::Unbreakable:
            // Leaves the switch for the return below, which also catches any value without a case.
            break;
    }
    return TileTemplate(
        "unbreakable", [](engine::GameObject& o) -> Tile& { return o.AddComponent<Unbreakable>(); },
        /*destructable=*/false);
}

Core::Template CollectableOf(CollectableType type) {
    return TileTemplate(type == CollectableType::Cherry ? "cherry" : "watermelon",
                        [type](engine::GameObject& o) -> Tile& { return o.AddComponent<Collectable>(type); });
}

Core::Template Background(bool light) {
    return [light](engine::GameObject& parent) -> engine::GameObject& {
        return Sprite(parent, light ? "lightBgTile" : "darkBgTile", kBackgroundOrder);
    };
}

Core::Template Effect(std::string sprite, float seconds, int particles, bool autoKill) {
    return [sprite = std::move(sprite), seconds, particles,
            autoKill](engine::GameObject& parent) -> engine::GameObject& {
        engine::GameObject& object = Sprite(parent, sprite, kEffectOrder);
        object.AddComponent<engine::ParticleSystem>(particles, seconds);
        // The lifetime given here equals the particles' duration, so the object goes back as the
        // burst ends.
        if (autoKill) {
            object.AddComponent<Core::AutoKillPooled>(seconds);
        }
        return object;
    };
}

Core::Template BigEffect(std::string sprite, float seconds, int particles, std::initializer_list<int> rings) {
    // The list is copied into a vector because the array behind an initializer_list is gone by the
    // time the template runs.
    return [sprite = std::move(sprite), seconds, particles,
            rings = std::vector<int>(rings)](engine::GameObject& parent) -> engine::GameObject& {
        // One order above the plain effects, so 6 against their 5.
        engine::GameObject& object = Sprite(parent, sprite, kEffectOrder + 1);
        object.AddComponent<engine::ParticleSystem>(particles, seconds);
        // Rings of {10, 20} add the children "Ring1" with 10 particles and "Ring2" with 20, both
        // lasting as long as the main burst.
        for (std::size_t i = 0; i < rings.size(); ++i) {
            engine::GameObject& ring = object.world().CreateObject("Ring" + std::to_string(i + 1), &object);
            ring.AddComponent<engine::ParticleSystem>(rings[i], seconds);
        }
        return object;
    };
}

}  // namespace Gemwick::Game::Common::BoardArt
