#pragma once

#include <array>

#include "records/Enums.h"
#include "core/ObjectPool.h"
#include "engine/Component.h"

namespace Gemwick::Game::Common {

// One pool per tile kind and colour, and the lists that index them by enumeration.
class TilePool : public engine::Component {
public:
    using Pool = Core::ObjectPool*;

    Pool blueCandyPool = nullptr;
    Pool greenCandyPool = nullptr;
    Pool orangeCandyPool = nullptr;
    Pool purpleCandyPool = nullptr;
    Pool redCandyPool = nullptr;
    Pool yellowCandyPool = nullptr;
    Pool horizontalBombPool = nullptr;
    Pool verticalBombPool = nullptr;
    Pool dynamitePool = nullptr;
    Pool dronesPool = nullptr;
    // Six pools each, in CandyColor order; they double as the index lists by colour.
    std::array<Pool, 6> horizontalStripedCandies{};
    std::array<Pool, 6> verticalStripedCandies{};
    std::array<Pool, 6> wrappedCandies{};
    std::array<Pool, 6> coloredDrones{};
    Pool colorBombCandyPool = nullptr;
    Pool tapColorBombCandyPool = nullptr;
    Pool honeyPool = nullptr;
    Pool icePool = nullptr;
    Pool syrup1Pool = nullptr;
    Pool syrup2Pool = nullptr;
    Pool marshmallowPool = nullptr;
    Pool chocolatePool = nullptr;
    Pool unbreakablePool = nullptr;
    Pool cherryPool = nullptr;
    Pool watermelonPool = nullptr;
    Pool lightBgTilePool = nullptr;
    Pool darkBgTilePool = nullptr;

    // Indexed by CandyColor, SpecialBlockType and CollectableType.
    std::array<Pool, 6> candies{};
    std::array<Pool, 3> specialBlocks{};
    std::array<Pool, 2> collectables{};

    // Every pool, in field order.
    static constexpr std::size_t kPoolCount = 10 + 4 * 6 + 13;
    std::array<Pool, kPoolCount> Pools() const;

protected:
    void Awake() override;
};

}  // namespace Gemwick::Game::Common
