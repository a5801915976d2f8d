/*
 * Lists the functions that create the SDL window, the OpenGL renderer and the OpenAL output in one
 * static table of function pointers.
 */
#include "app/window_backends.hpp"

#include <utility>

#include "engine/audio_openal/openal_device.hpp"
#include "engine/render_gl/renderer.hpp"
#include "engine/window_sdl/sdl_window.hpp"

namespace ga {
namespace {

std::unique_ptr<platform_sdl::GameWindow> make_sdl_window() { return std::make_unique<platform_sdl::SdlWindow>(); }

std::unique_ptr<gfx::FrameRenderer> make_gl_renderer(gfx::RendererOptions options) {
    return std::make_unique<gfx::GlRenderer>(std::move(options));
}

}  // namespace

const WindowBackends& linked_window_backends() {
    // Lives until the process ends, so callers may keep the reference.
    static const WindowBackends backends{&make_sdl_window, &make_gl_renderer, &audio::OpenAlDevice::open_as_device};
    return backends;
}

}  // namespace ga
