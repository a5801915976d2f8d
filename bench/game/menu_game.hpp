// The game as the menu benchmarks take it: started headless on "01 StartMenu"
// with a fresh temporary store, seed 1 and no sound.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/game_instance.hpp"

namespace ga::bench {

// After the start's first frame, `frames` more. A game that cannot start
// ends the benchmark program with one line.
inline std::unique_ptr<GameInstance> headless_menu_game(int frames = 0) {
    GameOptions options;
    options.temporary_data = true;
    options.seed = 1;
    options.audio = AudioMode::silent;
    std::string error;
    auto game = GameInstance::create(options, error);
    if (!game) {
        std::fprintf(stderr, "menu benchmark: %s\n", error.c_str());
        std::exit(1);
    }
    game->start();
    for (int i = 0; i < frames; ++i) game->step(FrameInput{});
    return game;
}

}  // namespace ga::bench
