// The window, GL and sound-card code (SDL2, libepoxy and OpenAL behind it)
// as one table of factories, so that only a program that opens a window
// loads those libraries and the many they pull in (X11, Wayland, the audio
// servers' clients, codecs). grabarena carries them in the module
// libgrabarena_window.so next to the executable (found through its $ORIGIN
// run path) and loads it the first time a window opens: script and simulate
// never do. Tests link the same code in (linked_window_backends).
#pragma once

#include <memory>
#include <string>

#include "engine/audio_openal/output_device.hpp"
#include "engine/render_gl/frame_renderer.hpp"
#include "engine/window_sdl/game_window.hpp"

namespace ga {

struct WindowBackends {
    std::unique_ptr<platform_sdl::GameWindow> (*make_window)() = nullptr;
    std::unique_ptr<gfx::FrameRenderer> (*make_renderer)(gfx::RendererOptions options) = nullptr;
    audio::OutputOpener open_sound = nullptr;
};

// The module and the program are built together; the module refuses a
// program that asks for another version of the table. Bump it with every
// change to the table or to a type that passes through it.
inline constexpr int kWindowModuleVersion = 1;
inline constexpr const char* kWindowModuleFile = "libgrabarena_window.so";

// The backends as linked into this program (ga_window_backends).
const WindowBackends& linked_window_backends();

// The module's backends, loaded on the first call and kept loaded until the
// process ends (the objects it makes live in its code). Null, with one line
// in `error`, when the module or a library it needs is missing, or it is of
// another build.
const WindowBackends* load_window_module(std::string& error);

}  // namespace ga
