// `grabarena` without a command: the game in a window.
//
// Opens a 1280x720 (or --size) resizable, high-DPI window on "01 StartMenu"
// or --scene, with the player's own store (or --data-dir), and plays until
// Esc or the window closes. F12 saves grabarena-YYYYMMDD-HHMMSS.png in the
// working directory. --screenshot FILE --frames N renders N frames of 1/60 s
// each (reproducible with --seed), writes the PNG and exits; --frames N alone
// plays N frames in real time and quits after showing the last.
//
// The window, the renderer and the sound card come from `backends`
// (grabarena: load_window_module, called while the assets are read).
//
// Exit codes: 0 done; 1 no window module, no display, no font or no
// renderer; 2 bad scene name or a screenshot that could not be written.
#pragma once

#include <string>

#include "app/command_line.hpp"
#include "app/window_backends.hpp"

namespace ga {

// Null with one line in `error` when there are none.
using WindowBackendsSource = const WindowBackends* (*)(std::string& error);

int play_in_window(const CommandLine& cl, WindowBackendsSource backends);

}  // namespace ga
