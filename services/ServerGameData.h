#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "services/AdUnits.h"

namespace Tandry::Services::Proxy {

// Where the proxy server sees the player. Also kept inside the stored GameData.
struct GeoLocationData {
    std::string ip;
    std::string country;  // country code
    std::string city;
    std::string timezone;
    std::string region;
    float lat = 0;
    float lon = 0;
};

// The game part of the answer; carried, not used.
struct ServerGameSettings {
    bool isRateUsActive = false;
};

// The proxy server's answer.
struct ServerGameData {
    std::optional<GeoLocationData> geo;
    std::optional<Ads::AdUnits> ads;
    std::optional<ServerGameSettings> game;
    bool isTestUser = false;

    // The answer read from `text`; the empty record (no geo, no ads, not a test user) when the
    // text is not a ServerGameData object. Missing, null and extra members are let be.
    static ServerGameData FromJSONString(std::string_view text);
    // Members in declaration order.
    std::string ToJSONString() const;
};

// The body of the proxy request, made fresh for each request.
struct AdServerParams {
    bool qorCache = true;
    std::string deviceIfa;
    std::string osName = "Android";
    std::int32_t osVersion = 0;
    std::string deviceModel;
    std::string devicePlatform = "mobile";
    std::int32_t screenWidth = 0;
    std::int32_t screenHeight = 0;

    // The parameters of this device: qorCache off in a development build, the OS version and
    // the tablet rule from DeviceUtility, the model and screen from the current engine::Platform.
    static AdServerParams Create(std::string deviceIfa);
    // Members in declaration order.
    std::string ToJSONString() const;
};

template <class Visit>
void JsonFields(GeoLocationData& geo, Visit& visit) {
    Ads::VisitServerText(visit, "ip", geo.ip);
    Ads::VisitServerText(visit, "country", geo.country);
    Ads::VisitServerText(visit, "city", geo.city);
    Ads::VisitServerText(visit, "timezone", geo.timezone);
    Ads::VisitServerText(visit, "region", geo.region);
    visit("lat", geo.lat);
    visit("lon", geo.lon);
}

template <class Visit>
void JsonFields(ServerGameSettings& game, Visit& visit) {
    visit("isRateUsActive", game.isRateUsActive);
}

template <class Visit>
void JsonFields(ServerGameData& data, Visit& visit) {
    visit("geo", data.geo);
    visit("ads", data.ads);
    visit("game", data.game);
    visit("isTestUser", data.isTestUser);
}

template <class Visit>
void JsonFields(AdServerParams& params, Visit& visit) {
    visit("qorCache", params.qorCache);
    visit("deviceIfa", params.deviceIfa);
    visit("osName", params.osName);
    visit("osVersion", params.osVersion);
    visit("deviceModel", params.deviceModel);
    visit("devicePlatform", params.devicePlatform);
    visit("screenWidth", params.screenWidth);
    visit("screenHeight", params.screenHeight);
}

}  // namespace Tandry::Services::Proxy
