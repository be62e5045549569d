/*
 * Shares a link by putting it on the clipboard and reports through the callback, if there is one,
 * before ShareLink returns. With copies_ off, nothing is copied and the result goes back as
 * constructed.
 */
#include "apps/gemwick/DesktopShare.h"

#include <SDL.h>

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#include "engine/Log.h"

namespace Gemwick::App {

void DesktopShare::ShareLink(const std::string& link, const std::string&, const std::string&, Callback done) {
    Game::Front::ShareResult result;
    if (!copies_) {
        if (done) done(result);
        return;
    }
#ifdef __EMSCRIPTEN__
    // In a browser the link goes to the browser's own clipboard, which SDL does not reach.
    EM_ASM({
        if (navigator.clipboard) {
            // The text is read from memory during this call, so the pointer need not outlive the
            // asynchronous write.
            navigator.clipboard.writeText(UTF8ToString($0))
                .catch(error => console.warn('the link could not be copied: ' + error));
        }
    }, link.c_str());
#endif
    if (SDL_SetClipboardText(link.c_str()) != 0) {
        result.error = SDL_GetError();
        engine::log::Error("DesktopShare.ShareLink: the link could not be copied: " + result.error);
    } else {
        result.copied = true;
    }
    if (done) done(result);
}

}  // namespace Gemwick::App
