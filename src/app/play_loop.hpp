// One frame of play in a window:
//   poll the window -> the frame's input (touches, typing, orientation,
//   drawable size) -> GameInstance::step (the engine's UI step routes the
//   touches and typing; a full-screen ad takes them all) -> SDL text input
//   on while a field is focused -> gather the scene and the UI the engine
//   laid out, then the ads over it -> draw.
// The caller swaps (present()), after saving a screenshot if it wants one,
// and owns the clock, so tests and screenshots can run on a fixed dt.
//
// Focus loss and hiding pause: a step while the window is unfocused, hidden
// or minimised polls and returns without running or drawing a frame, until
// focus comes back and the window is shown again.
//
// Lifetime: the game, window and renderer must outlive the loop; the
// renderer must be initialised on the window's context.
#pragma once

#include <string>
#include <vector>

#include "app/game_instance.hpp"
#include "engine/render_gl/ad_overlay.hpp"
#include "engine/render_gl/draw_list.hpp"
#include "engine/render_gl/frame_renderer.hpp"
#include "engine/render_gl/gl_texture_store.hpp"
#include "engine/render_gl/scene_gather.hpp"
#include "engine/window_sdl/game_window.hpp"
#include "engine/window_sdl/input_events.hpp"

namespace ga {

struct PlayStep {
    bool ran = false;             // an engine frame ran and was drawn
    bool quit = false;            // Esc, or the window was closed
    bool screenshot_key = false;  // F12
};

class PlayLoop {
public:
    PlayLoop(GameInstance& game, platform_sdl::GameWindow& window, gfx::FrameRenderer& renderer);

    // Polls the window and, unless paused, runs and draws one frame of `dt` seconds.
    PlayStep step(float dt);
    void present() { window_.swap(); }
    // The frame drawn by the last step that ran, as a PNG; before present().
    bool save_screenshot(const std::string& path, std::string& error);

    bool paused() const { return paused_ || hidden_; }
    // Off for reproducible runs (a screenshot run), where nothing may stop
    // the frames: neither focus loss nor hiding pauses then.
    void set_pause_on_focus_loss(bool on) { pause_on_focus_loss_ = on; }

    const gfx::DrawList& last_draw_list() const { return draw_list_; }

private:
    GameInstance& game_;
    platform_sdl::GameWindow& window_;
    gfx::FrameRenderer& renderer_;
    gfx::GlTextureStore textures_;
    gfx::SceneGatherer gatherer_;
    gfx::AdOverlay ads_;
    gfx::DrawList draw_list_;
    platform_sdl::InputEvents events_;
    std::vector<Touch> touches_;
    bool paused_ = false;  // by focus loss
    bool hidden_ = false;
    bool pause_on_focus_loss_ = true;
    bool world_error_told_ = false;  // one log line, not one a frame
};

}  // namespace ga
