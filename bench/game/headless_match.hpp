// The real game as `grabarena simulate` runs it, for the match benchmarks:
// every component type, the real assets, the Recast and Bullet worlds,
// silent audio and a throwaway preference store. A HeadlessMatch keeps
// matches going frame by frame with the autopilot steering the player, and
// starts the next arena's match when one ends, so timings cover real play.
//
// Not thread-safe; one benchmark thread owns one. Constructing one reads and
// checks the assets (tens of milliseconds): make it outside timed code.
#pragma once

#include <cstdint>
#include <memory>

#include "app/autopilot.hpp"
#include "app/game_instance.hpp"
#include "app/held_touch.hpp"

namespace ga {

class InstantiatePlayer;
class SceneImpl;

namespace bench {

// The frame time of `grabarena simulate`, seconds.
inline constexpr float kFrameSeconds = 1.0f / 60.0f;

class HeadlessMatch {
public:
    // Seeded like `grabarena simulate --seed N`; the menu has run one frame
    // (it writes the first-run defaults), no match is loaded yet.
    explicit HeadlessMatch(std::uint64_t seed = 1);
    ~HeadlessMatch();
    HeadlessMatch(const HeadlessMatch&) = delete;
    HeadlessMatch& operator=(const HeadlessMatch&) = delete;

    GameInstance& game() { return *game_; }
    Engine& engine() { return game_->engine(); }

    // Requests the next arena's match (arenas 0..19 in turn) without running
    // a frame; the next run_frame builds it.
    void request_next_match();
    // Requests the next match and runs the frame that builds it.
    void start_next_match();
    // Back in the menu (one frame), as between two matches of a real session.
    void back_to_menu();

    // The autopilot's step for the coming frame, put on its finger.
    void steer();
    // One GameInstance::step of kFrameSeconds with the finger's touches.
    void run_frame();
    // The result window is up, or the match has run past the simulation's
    // time limit: time for the next match.
    bool match_over() const;
    // Everything before a frame one wants to time on its own: the next match
    // if this one is over, then steer().
    void prepare_frame();
    // prepare_frame() + run_frame().
    void play_frame();

    // The running match (valid after start_next_match).
    SceneImpl& scene() const;
    InstantiatePlayer& director() const;
    std::int64_t frames_in_match() const { return frames_in_match_; }

private:
    std::unique_ptr<GameInstance> game_;
    HeldTouch finger_;
    Autopilot pilot_;
    std::int32_t next_arena_ = 0;
    std::int64_t frames_in_match_ = 0;
};

}  // namespace bench
}  // namespace ga
