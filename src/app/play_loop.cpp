#include "app/play_loop.hpp"

#include "app/play_input.hpp"

namespace ga {

PlayLoop::PlayLoop(Engine& engine, platform_sdl::SdlWindow& window, gfx::GlRenderer& renderer)
    : engine_(engine),
      window_(window),
      renderer_(renderer),
      textures_(renderer),
      gatherer_(&renderer.font(), &textures_),
      router_(engine) {}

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
    } else {
        paused_ = false;
    }
    if (paused_) return result;

    const platform_sdl::PixelSize size = window_.drawable_size();
    const Vec2 screen{static_cast<float>(size.width), static_cast<float>(size.height)};
    engine_.set_screen_size(screen);

    // What was typed went to the field focused while it was typed, before
    // this frame's touches can move the focus.
    handle_typing();

    Input& input = engine_.input();
    copy_touches(events_.touches, input.touches());
    input.set_orientation(to_device_orientation(events_.orientation));
    if (const Scene* scene = engine_.active_scene()) {
        touch_layout_.build(*scene, screen);
    } else {
        touch_layout_.clear();
    }
    router_.route(input.touches(), touch_layout_);
    if (router_.focused() != nullptr) {
        if (!window_.text_input_active()) window_.start_text_input();
    } else if (window_.text_input_active()) {
        window_.stop_text_input();
    }

    engine_.run_frame(dt);

    if (const Scene* scene = engine_.active_scene()) {
        gatherer_.gather(*scene, screen, draw_list_);
    } else {
        draw_list_.clear_items();
    }
    renderer_.draw(draw_list_, size.width, size.height);
    result.ran = true;
    return result;
}

void PlayLoop::handle_typing() {
    if (events_.text_typed.empty() && events_.backspaces == 0 && !events_.enter) return;
    router_.type(events_.text_typed, events_.backspaces);
    if (events_.enter) router_.unfocus();
}

bool PlayLoop::save_screenshot(const std::string& path, std::string& error) {
    const platform_sdl::PixelSize size = window_.drawable_size();
    return renderer_.save_png(path, size.width, size.height, error);
}

}  // namespace ga
