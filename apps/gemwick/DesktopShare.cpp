/*
 * Copies the shared link to the clipboard through SDL and reports the outcome to the callback, if
 * there is one, before ShareLink returns.
 */
#include "apps/gemwick/DesktopShare.h"

#include <SDL.h>

#include "engine/Log.h"

namespace Gemwick::App {

void DesktopShare::ShareLink(const std::string& link, const std::string&, const std::string&, Callback done) {
    Game::Front::ShareResult result;
    if (SDL_SetClipboardText(link.c_str()) != 0) {
        result.error = SDL_GetError();
        engine::log::Error("DesktopShare.ShareLink: the link could not be copied: " + result.error);
    }
    if (done) done(result);
}

}  // namespace Gemwick::App
