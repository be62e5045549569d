/*
 * Opens web addresses through the current platform and picks the store address that suits it.
 */
#include "flow/widgets/FrontLinks.h"

#include "engine/Platform.h"
#include "services/Environment.h"

namespace Gemwick::Game::Front {

bool OpenLink(const std::string& url) {
    engine::Platform* platform = engine::Platform::current();
    return platform != nullptr && platform->OpenURL(url);
}

std::string StorePageUrl() {
    const engine::Platform* platform = engine::Platform::current();
    // With no platform, or one not named "Android", the web page is used.
    const bool phone = platform != nullptr && platform->platformName() == "Android";
    return phone ? Tandry::Environment::storeLink : Tandry::Environment::FullStoreUrl;
}

}  // namespace Gemwick::Game::Front
