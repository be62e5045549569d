#include "flow/widgets/FrontLinks.h"

#include "core/BaseScene.h"
#include "engine/Json.h"
#include "engine/Log.h"
#include "engine/Platform.h"
#include "engine/World.h"
#include "flow/widgets/TextPage.h"
#include "services/Environment.h"

namespace Gemwick::Game::Front {

bool OpenLink(const std::string& url) {
    engine::Platform* platform = engine::Platform::current();
    return platform != nullptr && platform->OpenURL(url);
}

std::string StorePageUrl() {
    const engine::Platform* platform = engine::Platform::current();
    const bool phone = platform != nullptr && platform->platformName() == "Android";
    return phone ? Tandry::Environment::storeLink : Tandry::Environment::DesktopStoreUrl;
}

bool OpenLegalPage(LegalPage page, const std::string& url, Core::BaseScene& scene) {
    if (!url.empty()) return OpenLink(url);
    const char* name = page == LegalPage::TermsOfUse ? "Pages/TermsOfUse" : "Pages/PrivacyPolicy";
    const std::optional<std::string> text = scene.world().resources().LoadText(name);
    if (!text) {
        engine::log::Error(std::string("OpenLegalPage: the resource ") + name + " is missing");
        return false;
    }
    try {
        const engine::Json json = engine::ParseJson(*text);
        return Popups::OpenTextPage(scene, json.at("title").get<std::string>(),
                                    json.at("paragraphs").get<std::vector<std::string>>());
    } catch (const std::exception& error) {
        engine::log::Error(std::string("OpenLegalPage: ") + name + " does not read: " + error.what());
        return false;
    }
}

}  // namespace Gemwick::Game::Front
