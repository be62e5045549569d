/*
 * Reads the configuration text into the record, then refuses null score overrides by their index.
 */
#include "records/GameConfigurationJson.h"

namespace Gemwick::Game::Common {

void ReadJson(std::string_view text, GameConfiguration& config) {
    // The fields are filled before the null check, so a refusal there can leave config changed.
    engine::FromJson(engine::ParseJson(text), config);
    const engine::JsonPath root;
    const engine::JsonPath overrides = root.Key("scoreOverrides");
    for (std::size_t i = 0; i < config.scoreOverrides.size(); ++i) {
        if (!config.scoreOverrides[i]) {
            overrides.Index(i).Fail("expected a score override, found null");
        }
    }
}

}  // namespace Gemwick::Game::Common
