/*
 * Runs one window frame from polled events to a drawn picture, and leaves the swap to the caller.
 * Events are polled on every step, but the touches and the draw list change only when a frame
 * runs, so last_draw_list() still holds the last drawn frame during a pause. The gatherer and the
 * ad overlay are given the address of the texture store, which must therefore be declared ahead of
 * them.
 */
#include "app/play_loop.hpp"

#include "app/play_input.hpp"

namespace ga {

PlayLoop::PlayLoop(GameInstance& game, platform_sdl::GameWindow& window, gfx::FrameRenderer& renderer)
    : game_(game),
      window_(window),
      renderer_(renderer),
      textures_(renderer),
      gatherer_(&renderer.font(), &textures_),
      ads_(&renderer.font(), &textures_, game.engine().assets()) {}

PlayStep PlayLoop::step(float dt) {
    window_.poll(events_);
    PlayStep result;
    result.quit = events_.quit;
    result.screenshot_key = events_.screenshot_key;
    if (pause_on_focus_loss_) {
        // Lost and regained within one poll (a quick switch away) is no pause.
        if (events_.focus_gained) {
            paused_ = false;
        } else if (events_.focus_lost) {
            paused_ = true;
        }
        if (events_.hidden) hidden_ = true;
        if (events_.shown) hidden_ = false;
    } else {
        // Clears a pause that began before the setting was turned off, which would otherwise hold
        // the frames back.
        paused_ = false;
        hidden_ = false;
    }
    // The quit and screenshot flags are already in the result, so quitting works during a pause;
    // ran stays false.
    if (paused()) return result;

    const platform_sdl::PixelSize size = window_.drawable_size();
    copy_touches(events_.touches, touches_);
    FrameInput input;
    input.dt = dt;
    input.touches = touches_;
    input.typed = events_.text_typed;
    input.backspaces = events_.backspaces;
    input.submit = events_.enter;
    input.orientation = to_device_orientation(events_.orientation);
    input.screen = Vec2{static_cast<float>(size.width), static_cast<float>(size.height)};
    game_.step(input);

    if (const Scene* scene = game_.active_scene()) {
        gatherer_.gather(*scene, game_.ui_layout(), draw_list_);
    } else {
        // Without a scene the list still holds the last frame's items; they go before the ads are
        // added.
        draw_list_.clear_items();
    }
    ads_.gather(game_.engine().ad_screen(), Vec2{static_cast<float>(size.width), static_cast<float>(size.height)},
                draw_list_);
    // After the layout, which takes up a field that the scene focused.
    if (game_.focused_field() != nullptr) {
        if (!window_.text_input_active()) window_.start_text_input();
    } else if (window_.text_input_active()) {
        window_.stop_text_input();
    }
    renderer_.draw(draw_list_, size.width, size.height);
    if (!world_error_told_ && !renderer_.world_error().empty()) {
        world_error_told_ = true;
        game_.log().error("the world cannot be drawn (the UI still is): " + renderer_.world_error());
    }
    result.ran = true;
    return result;
}

bool PlayLoop::save_screenshot(const std::string& path, std::string& error) {
    const platform_sdl::PixelSize size = window_.drawable_size();
    return renderer_.save_png(path, size.width, size.height, error);
}

}  // namespace ga
