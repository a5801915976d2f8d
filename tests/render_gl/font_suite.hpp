// A suite of tests on the game's font: one FontAtlas, read and baked from
// the default font path once for the whole suite and shared, read-only, by
// its tests.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/render_gl/font_atlas.hpp"

namespace ga::test {

class FontSuite : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        font_ = new gfx::FontAtlas;
        std::string error;
        ASSERT_TRUE(font_->load(gfx::kDefaultFontPath, error)) << error;
    }
    static void TearDownTestSuite() {
        delete font_;
        font_ = nullptr;
    }
    static const gfx::FontAtlas& font() { return *font_; }

private:
    static inline gfx::FontAtlas* font_ = nullptr;
};

}  // namespace ga::test
