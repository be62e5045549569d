#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace engine::sdl {

// Writes straight RGBA rows (top row first) as an 8-bit RGBA PNG. False when the file cannot
// be written.
bool WritePng(const std::filesystem::path& path, int width, int height, const std::vector<std::uint8_t>& rgba);

}  // namespace engine::sdl
