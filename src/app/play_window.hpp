// `grabarena` without a command: the game in a window.
//
// Opens a 1280x720 (or --size) resizable, high-DPI window on "01 StartMenu"
// or --scene, with the player's own store (or --data-dir), and plays until
// Esc or the window closes. F12 saves grabarena-YYYYMMDD-HHMMSS.png in the
// working directory. --screenshot FILE --frames N renders N frames of 1/60 s
// each (reproducible with --seed), writes the PNG and exits; --frames N alone
// plays N frames in real time and quits after showing the last.
//
// Exit codes: 0 done; 1 no display, no font or no renderer; 2 bad scene name
// or a screenshot that could not be written.
#pragma once

#include "app/command_line.hpp"

namespace ga {

int play_in_window(const CommandLine& cl);

}  // namespace ga
