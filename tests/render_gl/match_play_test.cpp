// The match in a window, steered with the mouse, judged by its pixels: the
// arena floor fills the view, the camera keeps the player's character in the
// middle, and every character in view shows its body and its grab tool
// where the camera projects them.
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "display_env.hpp"
#include "engine/headless/null_renderer.hpp"
#include "game/match/instantiate_player.hpp"
#include "own_events.hpp"
#include "platform/camera.hpp"
#include "platform/rendering.hpp"
#include "platform/scenes.hpp"
#include "png_image.hpp"
#include "support/window_game.hpp"

namespace ga {
namespace {

constexpr int kW = 1280;
constexpr int kH = 720;

struct Frame {
    std::vector<std::uint8_t> rgba;  // rows top first
    test::Rgb at(int x, int y_from_bottom) const {
        const std::size_t i = (static_cast<std::size_t>(kH - 1 - y_from_bottom) * kW + static_cast<std::size_t>(x)) * 4;
        return {rgba[i], rgba[i + 1], rgba[i + 2]};
    }
};

// Lighting only scales a colour, so its proportions tell it apart from its
// neighbours however lit it is.
bool same_hue(const test::Rgb& p, const Color& c) {
    const float m = static_cast<float>(std::max({p.r, p.g, p.b}));
    const float cm = std::max({c.r, c.g, c.b});
    if (m < 40 || cm <= 0) return false;
    constexpr float kTolerance = 0.07f;
    return std::abs(static_cast<float>(p.r) / m - c.r / cm) < kTolerance &&
           std::abs(static_cast<float>(p.g) / m - c.g / cm) < kTolerance &&
           std::abs(static_cast<float>(p.b) / m - c.b / cm) < kTolerance;
}

int count_hue(const Frame& f, const Color& c, int cx, int cy, int half) {
    int n = 0;
    for (int y = std::max(0, cy - half); y <= std::min(kH - 1, cy + half); ++y)
        for (int x = std::max(0, cx - half); x <= std::min(kW - 1, cx + half); ++x)
            if (same_hue(f.at(x, y), c)) ++n;
    return n;
}

const Renderer* find_renderer_named(const Object& o, std::string_view name) {
    if (o.name() == name && o.active_in_hierarchy())
        if (const Renderer* r = o.get_component<Renderer>()) return r;
    for (const Object* child : o.children())
        if (const Renderer* r = find_renderer_named(*child, name)) return r;
    return nullptr;
}

const Object* tool_of(const Object& character) {
    for (const Object* child : character.children())
        if (child->name().rfind("Tool", 0) == 0) return child;
    return nullptr;
}

class MatchPlayTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameOptions options;
        options.temporary_data = true;
        options.seed = 1;
        app.open(kW, kH, options);
        if (IsSkipped() || HasFatalFailure()) return;
        own_events.emplace();
    }
    void TearDown() override {
        app.close();
        own_events.reset();
    }
    void frames(int n) { app.frames(n); }
    void push_mouse(Uint32 type, int x, int y_from_bottom) {
        const Uint32 id = app.window.window_id();
        const int y = kH - 1 - y_from_bottom;
        const SDL_Event e =
            type == SDL_MOUSEMOTION ? test::left_drag_event(id, x, y) : test::left_button_event(id, type, x, y);
        ASSERT_EQ(test::OwnEventsOnly::push(e), 1) << SDL_GetError();
    }

    test::WindowGame app;
    std::optional<test::OwnEventsOnly> own_events;
};

TEST_F(MatchPlayTest, SteeredMatchShowsTheArenaAndEveryCharacterInViewWithItsTool) {
    Engine& engine = app.game->engine();
    app.game->start(SceneManager::kMatchScene);  // through the menu, which writes the store's defaults
    frames(30);
    // Hold the mouse right of the character, then up and left of it, as a
    // finger steering it would.
    push_mouse(SDL_MOUSEBUTTONDOWN, 900, 380);
    frames(150);
    push_mouse(SDL_MOUSEMOTION, 450, 520);
    frames(150);
    push_mouse(SDL_MOUSEBUTTONUP, 450, 520);
    frames(30);
    app.loop->step(1.0f / 60.0f);

    std::string error;
    ASSERT_TRUE(app.loop->save_screenshot(test::frame_path("match_play"), error)) << error;
    Frame f{app.renderer->read_pixels(kW, kH)};

    Scene& scene = *engine.active_scene();
    ASSERT_EQ(scene.name(), SceneManager::kMatchScene);
    const Camera* camera = main_camera(scene);
    ASSERT_NE(camera, nullptr);
    const auto* director = scene.find_component<InstantiatePlayer>();
    ASSERT_NE(director, nullptr);

    // Not blank, and mostly arena floor.
    std::set<int> colours;
    for (std::size_t i = 0; i < f.rgba.size(); i += 4 * 97)
        colours.insert((f.rgba[i] >> 3) << 10 | (f.rgba[i + 1] >> 3) << 5 | (f.rgba[i + 2] >> 3));
    EXPECT_GT(colours.size(), 20u) << "a flat picture";
    const Renderer* floor = nullptr;
    for (const Object* root : scene.roots())
        if (!floor) floor = find_renderer_named(*root, "Floor");
    ASSERT_NE(floor, nullptr);
    int floor_pixels = 0;
    for (int y = 0; y < kH; y += 4)
        for (int x = 0; x < kW; x += 4)
            if (same_hue(f.at(x, y), floor->color)) ++floor_pixels;
    EXPECT_GT(floor_pixels, (kW / 4) * (kH / 4) / 4) << "the floor should fill a good part of the view";

    // Every active character in view: body colour at its projected body,
    // grab tool colour at its projected tool head. Characters standing on
    // one spot hide each other, so each spot counts once and is seen when
    // any of them shows there.
    struct Seen {
        std::size_t slot;
        Vec3 body_px, tool_px;
        Color body, tool;
        int spot;
    };
    std::vector<Seen> in_view;
    for (std::size_t slot = 0; slot < director->otherPlayers.size(); ++slot) {
        const Object* character = director->otherPlayers[slot];
        if (character == nullptr || !character->active_self()) continue;
        const Object* body = character->find_child("Body");
        const Object* tool = tool_of(*character);
        ASSERT_NE(body, nullptr);
        ASSERT_NE(tool, nullptr) << "slot " << slot << " carries no grab tool";
        const Renderer& tool_head = *tool->get_component<Renderer>();
        const Vec3 b = camera->world_to_screen(body->position());
        const Vec3 t = camera->world_to_screen(tool->transform_point(tool_head.meshOffset));
        if (slot == 0) {
            EXPECT_NEAR(b.x, kW / 2.0f, kW * 0.2f) << "the camera follows the player's character";
            EXPECT_NEAR(b.y, kH / 2.0f, kH * 0.2f) << "the camera follows the player's character";
        }
        if (b.z <= 0 || b.x < 30 || b.x >= kW - 30 || b.y < 30 || b.y >= kH - 30) {
            ASSERT_NE(slot, 0u) << "the player's character is out of view";
            continue;
        }
        in_view.push_back({slot, b, t, body->get_component<Renderer>()->color, tool_head.color, -1});
    }
    ASSERT_FALSE(in_view.empty());
    int spots = 0;
    for (Seen& a : in_view) {
        for (const Seen& b : in_view) {
            if (&b == &a) break;
            if (std::abs(a.body_px.x - b.body_px.x) < 30 && std::abs(a.body_px.y - b.body_px.y) < 30) a.spot = b.spot;
        }
        if (a.spot < 0) a.spot = spots++;
    }
    std::vector<bool> body_seen(static_cast<std::size_t>(spots), false);
    std::vector<bool> tool_seen(static_cast<std::size_t>(spots), false);
    for (const Seen& a : in_view) {
        const auto spot = static_cast<std::size_t>(a.spot);
        if (count_hue(f, a.body, static_cast<int>(a.body_px.x), static_cast<int>(a.body_px.y), 14) >= 20) {
            body_seen[spot] = true;
        }
        if (count_hue(f, a.tool, static_cast<int>(a.tool_px.x), static_cast<int>(a.tool_px.y), 10) >= 3) {
            tool_seen[spot] = true;
        }
    }
    const auto player_spot = static_cast<std::size_t>(in_view.front().spot);
    EXPECT_TRUE(body_seen[player_spot]) << "the player's character at " << in_view.front().body_px.x << ","
                                        << in_view.front().body_px.y;
    // One spot may be hidden behind a pillar. A tool is held at the side, so
    // its own character hides it whenever that side faces away from the
    // camera: at least half of them must show.
    const auto seen = [](const std::vector<bool>& v) { return static_cast<int>(std::count(v.begin(), v.end(), true)); };
    EXPECT_GE(seen(body_seen), spots - 1) << in_view.size() << " characters in view on " << spots << " spots";
    EXPECT_GE(seen(tool_seen), std::max(1, spots / 2))
        << in_view.size() << " characters in view on " << spots << " spots";
    EXPECT_GE(spots, 3) << "the characters spread over the arena";

    // The draw calls stay few, and the headless renderer counts them alike.
    EXPECT_LT(app.renderer->last_draw_calls(), 100);
    headless::NullRenderer null;
    ASSERT_TRUE(null.init(gfx::kDefaultFontPath, error)) << error;
    null.draw(app.loop->last_draw_list(), kH);
    EXPECT_EQ(null.last_draw_calls(), app.renderer->last_draw_calls());
}

}  // namespace
}  // namespace ga
