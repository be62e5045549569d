#include "ads/openrtb/OpenRTBBidRequest.h"

#include "engine/Platform.h"
#include "services/AnalyticsEventArgs.h"
#include "services/DeviceUtility.h"
#include "services/Environment.h"
#include "services/GameData.h"
#include "services/TandryManager.h"

namespace Tandry::Ads::Providers {

OpenRTBRequestContext OpenRTBRequestContext::FromCurrent(const engine::World* world) {
    OpenRTBRequestContext context;
    context.osName = Utils::DeviceUtility::GetOSName();
    context.osVersion = Utils::DeviceUtility::GetOSVersion();
    if (const engine::Platform* platform = engine::Platform::current()) {
        context.screenWidth = platform->screenWidth();
        context.screenHeight = platform->screenHeight();
        context.deviceModel = platform->deviceModel();
        context.appBundle = platform->applicationIdentifier();
        context.appVersion = platform->version();
    }
    if (TandryManager* root = world != nullptr ? TandryManager::Instance(*world) : nullptr) {
        context.deviceIfa = root->GetIdfa();
        context.geo = root->gameData()->geoLocation;
    }
    return context;
}

QueryFields OpenRTBBidQuery(const OpenRTBRequestContext& context, std::string cb) {
    // An absent location becomes a default record, so the geo fields below need no checks of their
    // own.
    const Services::Proxy::GeoLocationData geo = context.geo.value_or(Services::Proxy::GeoLocationData{});
    const std::string width = std::to_string(context.screenWidth);
    const std::string height = std::to_string(context.screenHeight);
    // Fields with no value are sent empty rather than left out, so the list has the same keys in
    // the same order for any context. The screen size goes out twice: a width of 1080 fills both
    // "width" and "screenWidth".
    return {
        {"instl", "1"},
        {"width", width},
        {"height", height},
        {"url", Environment::FullStoreUrl},
        {"cpme", Environment::OpenRTBCpme},
        {"cb", std::move(cb)},
        {"pageReferrer", ""},
        {"osName", context.osName},
        {"osVersion", std::to_string(context.osVersion)},
        {"deviceMake", ""},
        {"deviceModel", context.deviceModel},
        {"deviceDnt", "0"},
        {"screenWidth", width},
        {"screenHeight", height},
        {"deviceLanguage", ""},
        {"isTopFrame", "1"},
        {"pos", "7"},
        {"geoCity", geo.city},
        {"geoCountry", geo.country},
        {"geoLat", Analytics::ToText(geo.lat)},
        {"geoLon", Analytics::ToText(geo.lon)},
        {"geoRegion", geo.region},
        {"userAgent", ""},
        {"ip", geo.ip},
        {"isSecure", "true"},
        {"vrt", "player"},
        {"vrtpub", ""},
        {"type", "app"},
        {"deviceIfa", context.deviceIfa},
        {"appName", Environment::AppName},
        {"appBundle", context.appBundle},
        {"appPrivacyPolicy", ""},
        {"appStoreUrl", Environment::FullStoreUrl},
        {"appVersion", context.appVersion},
        {"appCategory", "2"},
    };
}

Utils::Http::RequestParams OpenRTBBidRequest(const OpenRTBRequestContext& context) {
    Utils::Http::RequestParams params;
    params.url = Environment::OpenRTBUrl;
    params.method = Utils::Http::HttpRequestMethod::GET;
    // A new identifier is made on each call, so two requests from the same context differ in "cb".
    params.queryParams = OpenRTBBidQuery(context, engine::Platform::NewUuid());
    return params;
}

}  // namespace Tandry::Ads::Providers
