#include "engine/render_gl/renderer.hpp"

#include <gtest/gtest.h>

namespace ga::gfx {
namespace {

// The font is loaded before any GL call, so this needs no context.
TEST(GlRendererInit, MissingFontFailsWithTheFontInTheMessage) {
    RendererOptions options;
    options.font_path = "/no/such/dir/Missing.ttf";
    GlRenderer renderer(options);
    std::string error;
    EXPECT_FALSE(renderer.init(error));
    EXPECT_NE(error.find("/no/such/dir/Missing.ttf"), std::string::npos) << error;
    EXPECT_NE(error.find("font"), std::string::npos) << error;
    EXPECT_EQ(renderer.text_width("abc", 20), 0.0f);
    EXPECT_EQ(renderer.upload_texture(1, 1, std::vector<std::uint8_t>(4, 255)), -1);
    renderer.draw(DrawList{}, 100, 100);  // harmless before init
    EXPECT_EQ(renderer.last_draw_calls(), 0);
}

}  // namespace
}  // namespace ga::gfx
