#pragma once

#include <string>

namespace Gemwick::Game::Front {

// Opens an address in the system's browser through the platform; false when there is no
// platform or it refuses the address (only http and https addresses open).
bool OpenLink(const std::string& url);

// The store page of the game: the store's own link on a phone, its web page elsewhere (the
// desktop has no store application to take the phone's link).
std::string StorePageUrl();

}  // namespace Gemwick::Game::Front
