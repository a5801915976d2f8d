/*
 * Drives a silent game instance with fixed time steps, one match after another. A played frame
 * first replaces a finished match, then lets the autopilot move the held finger, then steps the
 * game with that finger's touches. Steering must come before the step, because the step takes its
 * input from the finger. The frame count restarts with each requested match and feeds the time
 * limit.
 */
#include "headless_match.hpp"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/simulation.hpp"
#include "engine/core/scene_impl.hpp"
#include "game/match/instantiate_player.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/prefs.hpp"

namespace ga::bench {

HeadlessMatch::HeadlessMatch(std::uint64_t seed) {
    GameOptions options;
    options.temporary_data = true;
    options.seed = seed;
    options.audio = AudioMode::silent;
    std::string error;
    game_ = GameInstance::create(options, error);
    if (!game_) {
        // Nothing to measure without the game; say why and stop the program.
        std::fprintf(stderr, "game benchmarks: %s\n", error.c_str());
        std::exit(1);
    }
    game_->start(SceneManager::kMenuScene, kFrameSeconds);
}

HeadlessMatch::~HeadlessMatch() = default;

void HeadlessMatch::request_next_match() {
    // Stored before the load so that the match scene finds its arena when it is built. The first
    // match gets arena 0, and 19 is followed by 0.
    game_->prefs().set_int(keys::kArenaSelected, next_arena_);
    next_arena_ = (next_arena_ + 1) % 20;
    engine().load(SceneManager::kMatchScene);
    frames_in_match_ = 0;
}

void HeadlessMatch::start_next_match() {
    request_next_match();
    // A fresh finger, so that a touch held in the old match does not reach the new one.
    finger_ = HeldTouch{};
    run_frame();
}

void HeadlessMatch::back_to_menu() {
    engine().load(SceneManager::kMenuScene);
    finger_ = HeldTouch{};
    // Steps the game directly instead of through run_frame, so this menu frame is not counted as a
    // match frame.
    FrameInput input;
    input.dt = kFrameSeconds;
    game_->step(input);
}

void HeadlessMatch::steer() {
    if (Scene* s = game_->active_scene(); s && s->build_index() == 1) {
        pilot_.steer(*s, engine().screen_size(), kFrameSeconds, finger_);
    } else {
        finger_.release();
    }
}

void HeadlessMatch::run_frame() {
    FrameInput input;
    input.dt = kFrameSeconds;
    input.touches = finger_.next_frame();
    game_->step(input);
    ++frames_in_match_;
}

bool HeadlessMatch::match_over() const {
    const SceneImpl* s = game_->engine().scene();
    // Having no scene, or being in another one such as the menu, counts as over, so prepare_frame
    // can start a match from there.
    if (!s || s->build_index() != 1) return true;
    const auto* director = s->find_component<InstantiatePlayer>();
    if (!director) return true;
    if (director->_statsWindow && director->_statsWindow->active_self()) return true;
    return static_cast<double>(frames_in_match_) * static_cast<double>(kFrameSeconds) >= kMatchTimeLimit;
}

void HeadlessMatch::prepare_frame() {
    if (match_over()) start_next_match();
    steer();
}

void HeadlessMatch::play_frame() {
    prepare_frame();
    run_frame();
}

SceneImpl& HeadlessMatch::scene() const { return *game_->engine().scene(); }

InstantiatePlayer& HeadlessMatch::director() const { return *scene().find_component<InstantiatePlayer>(); }

}  // namespace ga::bench
