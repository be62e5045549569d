/*
 * Asks the X server for the window's real size, and gives no answer for other drivers or builds.
 */
#include "engine/sdl/DisplayedSize.h"

#include <SDL.h>

#ifdef GEMWICK_X11
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#endif

namespace engine::sdl {

std::optional<PixelSize> DisplayedSize(SDL_Window* window) {
#ifdef GEMWICK_X11
    SDL_SysWMinfo info;
    // SDL checks this version before it fills the struct.
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11) {
        // Waits until the server has handled earlier requests, so a resize just asked for is
        // counted.
        XSync(info.info.x11.display, False);
        XWindowAttributes attributes;
        if (XGetWindowAttributes(info.info.x11.display, info.info.x11.window, &attributes) != 0) {
            return PixelSize{attributes.width, attributes.height};
        }
    }
#else
    (void)window;
#endif
    return std::nullopt;
}

}  // namespace engine::sdl
