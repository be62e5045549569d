// The game configuration: read from any text, or refused with a JsonError.

#include "fuzz/FuzzInput.h"
#include "records/GameConfigurationJson.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Gemwick::Fuzz::QuietLog();
    Gemwick::Game::Common::GameConfiguration config;
    try {
        Gemwick::Game::Common::ReadJson(Gemwick::Fuzz::Text(data, size), config);
    } catch (const engine::JsonError&) {
    }
    return 0;
}
