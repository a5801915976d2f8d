// Reading back the PNG files the renderer writes, for pixel checks.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ga::test {

struct Rgb {
    int r = 0, g = 0, b = 0;
};

struct PngImage {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // rows top first, as in the file

    bool load(const std::string& path);
    // Pixel at (x, y) with y counted from the BOTTOM, like the renderer's UI.
    Rgb at(int x, int y_from_bottom) const;
};

bool near(const Rgb& a, const Rgb& b, int tolerance);
std::string to_string(const Rgb& c);

}  // namespace ga::test
