/*
 * Checks that the pixels fill the image exactly, then has stb_image_write encode and write them;
 * its implementation is compiled here and must be in only one source file.
 */
#include "engine/render_gl/png_file.hpp"

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

namespace ga::gfx {

bool write_png(const std::string& path, int width, int height, std::span<const std::uint8_t> rgba, std::string& error) {
    if (width <= 0 || height <= 0 ||
        rgba.size() != static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4) {
        error = "write_png: " + std::to_string(rgba.size()) + " bytes do not make a " + std::to_string(width) + "x" +
                std::to_string(height) + " RGBA image";
        return false;
    }
    // The last argument is the row stride in bytes, without padding.
    if (stbi_write_png(path.c_str(), width, height, 4, rgba.data(), width * 4) == 0) {
        error = "write_png: cannot write '" + path + "'";
        return false;
    }
    return true;
}

}  // namespace ga::gfx
