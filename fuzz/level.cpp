// Level files: a level read from any text is whole (checked) or refused with a JsonError.

#include "fuzz/FuzzInput.h"
#include "records/LevelJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    Gemwick::Game::Common::Level level;
    try {
        Gemwick::Game::Common::ReadJson(Gemwick::Fuzz::Text(data, size), level);
    } catch (const engine::JsonError&) {
        return 0;
    }
    const auto cells = static_cast<std::size_t>(level.width) * static_cast<std::size_t>(level.height);
    Gemwick::Fuzz::Require(level.width > 0 && level.height > 0 && level.tiles.size() == cells, "a level is whole");
    return 0;
}
