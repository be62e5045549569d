#pragma once

#include <optional>

struct SDL_Window;

namespace engine::sdl {

struct PixelSize {
    int width = 0;
    int height = 0;
};

// The window's size as the display server has it, where the program can ask (X11); none
// elsewhere. An X server without a window manager leaves a window as it was whatever
// full-screen state SDL asks for, while SDL takes the new size as done.
std::optional<PixelSize> DisplayedSize(SDL_Window* window);

}  // namespace engine::sdl
