// Writing RGBA images as PNG files (stb_image_write), for screenshots and
// the renderer's tests. No GL involved.
#pragma once

#include <cstdint>
#include <span>
#include <string>

namespace ga::gfx {

// rgba: width * height * 4 bytes, first row at the top. False with `error`
// set when the size does not match or the file cannot be written.
bool write_png(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, std::string& error);

}  // namespace ga::gfx
