// Frames a window test keeps for a person to look at: the next frame stepped,
// saved as a PNG, shown, and its pixels handed back to check.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/play_loop.hpp"
#include "engine/render_gl/renderer.hpp"

namespace ga::test {

// "what_WxH", the file name of a frame of a w x h window.
inline std::string frame_name(const std::string& what, int w, int h) {
    return what + "_" + std::to_string(w) + "x" + std::to_string(h);
}

// Steps `loop` one frame of 1/60 s, saves it to `path` (a failure to save
// fails the test), shows it, and returns its w x h pixels, rows top first.
inline std::vector<std::uint8_t> save_frame(PlayLoop& loop, gfx::GlRenderer& renderer, int w, int h,
                                            const std::string& path) {
    loop.step(1.0f / 60.0f);
    std::string error;
    EXPECT_TRUE(loop.save_screenshot(path, error)) << error;
    std::vector<std::uint8_t> px = renderer.read_pixels(w, h);
    loop.present();
    return px;
}

// Pixels within 24 of an 8-bit colour in every channel.
inline int count_near(const std::vector<std::uint8_t>& px, int r, int g, int b) {
    int n = 0;
    for (std::size_t i = 0; i + 3 < px.size(); i += 4)
        if (std::abs(px[i] - r) < 24 && std::abs(px[i + 1] - g) < 24 && std::abs(px[i + 2] - b) < 24) ++n;
    return n;
}

}  // namespace ga::test
