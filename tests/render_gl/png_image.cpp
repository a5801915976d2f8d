/*
 * Reads PNG files into RGBA bytes and compares single pixels within a tolerance, for tests that
 * check what was drawn.
 */
#include "png_image.hpp"

#include <cstdlib>

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb_image.h>

namespace ga::test {

bool PngImage::load(const std::string& path) {
    int channels = 0;
    // Asking for 4 channels makes stb_image convert grey or RGB files too, so each pixel takes
    // four bytes whatever the file holds.
    stbi_uc* data = stbi_load(path.c_str(), &width, &height, &channels, 4);
    if (data == nullptr) return false;
    rgba.assign(data, data + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(data);
    return true;
}

Rgb PngImage::at(int x, int y_from_bottom) const {
    // No byte is -1, so a point outside the picture can be told from black.
    if (x < 0 || y_from_bottom < 0 || x >= width || y_from_bottom >= height) return {-1, -1, -1};
    const std::size_t row = static_cast<std::size_t>(height - 1 - y_from_bottom);
    const std::size_t i = (row * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)) * 4;
    return {rgba[i], rgba[i + 1], rgba[i + 2]};
}

bool near(const Rgb& a, const Rgb& b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

std::string to_string(const Rgb& c) {
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ")";
}

}  // namespace ga::test
