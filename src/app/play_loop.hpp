// One frame of play in a window, in the engine's frame order:
//   poll the window -> typing to the focused text field -> touches and
//   orientation to the engine's input -> UI touches (clicks queued for the
//   frame's UI step) -> screen size -> engine frame -> gather -> draw.
// The caller swaps (present()), after saving a screenshot if it wants one,
// and owns the clock, so tests and screenshots can run on a fixed dt.
//
// Focus loss pauses: a step while the window is unfocused polls and returns
// without running or drawing a frame, until focus comes back.
//
// Lifetime: the engine, window and renderer must outlive the loop; the
// renderer must be initialised on the window's context.
#pragma once

#include <string>
#include <vector>

#include "engine/core/engine.hpp"
#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/gl_texture_store.hpp"
#include "engine/render_gl/renderer.hpp"
#include "engine/render_gl/scene_gather.hpp"
#include "engine/render_gl/ui_touch.hpp"
#include "engine/render_gl/ui_tree.hpp"
#include "engine/window_sdl/input_events.hpp"
#include "engine/window_sdl/sdl_window.hpp"

namespace ga {

struct PlayStep {
    bool ran = false;             // an engine frame ran and was drawn
    bool quit = false;            // Esc, or the window was closed
    bool screenshot_key = false;  // F12
};

class PlayLoop {
public:
    PlayLoop(Engine& engine, platform_sdl::SdlWindow& window, gfx::GlRenderer& renderer);

    // Polls the window and, unless paused, runs and draws one frame of `dt` seconds.
    PlayStep step(float dt);
    void present() { window_.swap(); }
    // The frame drawn by the last step that ran, as a PNG; before present().
    bool save_screenshot(const std::string& path, std::string& error);

    bool paused() const { return paused_; }
    // Off for reproducible runs (a screenshot run), where nothing may stop the frames.
    void set_pause_on_focus_loss(bool on) { pause_on_focus_loss_ = on; }

    const gfx::DrawList& last_draw_list() const { return draw_list_; }
    gfx::UiTouchRouter& ui_touches() { return router_; }

private:
    void handle_typing();

    Engine& engine_;
    platform_sdl::SdlWindow& window_;
    gfx::GlRenderer& renderer_;
    gfx::GlTextureStore textures_;
    gfx::SceneGatherer gatherer_;
    gfx::UiTree touch_layout_;
    gfx::UiTouchRouter router_;
    gfx::DrawList draw_list_;
    platform_sdl::InputEvents events_;
    bool paused_ = false;
    bool pause_on_focus_loss_ = true;
};

}  // namespace ga
