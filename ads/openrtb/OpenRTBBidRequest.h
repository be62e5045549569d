#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "services/HttpRequestProvider.h"
#include "services/ServerGameData.h"

namespace engine {
class World;
}

namespace Tandry::Ads::Providers {

// What one bid request tells the bidder about the device, the application and the player's
// place. Gathered on the main thread when a load starts.
struct OpenRTBRequestContext {
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;
    std::string osName;
    std::int32_t osVersion = 0;
    std::string deviceModel;
    // The advertising identifier; empty while it is unknown.
    std::string deviceIfa;
    std::string appBundle;
    std::string appVersion;
    // The location record of the server game data; its fields are sent empty (and 0) without one.
    std::optional<Services::Proxy::GeoLocationData> geo;

    // The current platform's screen and device, and the advertising identifier and the stored
    // game record's location of the world's framework root (none without a world or a root).
    // The world's main thread only.
    static OpenRTBRequestContext FromCurrent(const engine::World* world);
};

using QueryFields = std::vector<std::pair<std::string, std::string>>;

// The bid request's query, in the order the bidder reads it, with `cb` as the request's
// identifier. Store addresses, the application's name and the agreed token come from
// Environment.
QueryFields OpenRTBBidQuery(const OpenRTBRequestContext& context, std::string cb);

// A GET of Environment::OpenRTBUrl with that query and a new random "cb", no body and no extra
// headers.
Utils::Http::RequestParams OpenRTBBidRequest(const OpenRTBRequestContext& context);

}  // namespace Tandry::Ads::Providers
