#pragma once

#include <string>

namespace Gemwick::Core {
class BaseScene;
}

namespace Gemwick::Game::Front {

// The legal pages the game ships as its own texts (resources "Pages/TermsOfUse" and
// "Pages/PrivacyPolicy").
enum class LegalPage { TermsOfUse, PrivacyPolicy };

// Opens a legal page: its address in the browser when the settings give one, otherwise the
// game's own text in a page over `scene`. False when neither opened.
bool OpenLegalPage(LegalPage page, const std::string& url, Core::BaseScene& scene);

// Opens an address in the system's browser through the platform; false when there is no
// platform or it refuses the address (only http and https addresses open).
bool OpenLink(const std::string& url);

// The store page of the game: the store's own link on a phone, its web page elsewhere (the
// desktop has no store application to take the phone's link).
std::string StorePageUrl();

}  // namespace Gemwick::Game::Front
