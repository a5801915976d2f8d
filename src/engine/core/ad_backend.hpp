// What the engine needs from an advertising service beyond what game code
// sees (platform/ads.hpp): a clock to time reports by, and a moment on the
// main thread to hand reports over to their handlers, and what the player
// sees of its ads.
#pragma once

#include "engine/core/ad_screen.hpp"
#include "platform/ads.hpp"
#include "platform/frame.hpp"

namespace ga {

class AdBackend : public AdService {
public:
    // By the engine that serves the service, before its first frame; the
    // clock outlives the service's use of it until detach().
    virtual void attach(const FrameTime& clock) = 0;
    virtual void detach() = 0;
    // Main thread, at the start of every per-frame step: reports posted
    // before this frame reach their handlers, in the order they were posted.
    virtual void hand_over_reports() = 0;

    // What the player sees (main thread). A service that shows nothing
    // keeps these defaults.
    virtual bool full_screen_up() const { return false; }
    virtual void describe_screen(AdScreen& out) const { out = {}; }
    // The player pressed the full-screen ad's close button (the engine's
    // frame found a touch on it).
    virtual void press_close() {}
};

}  // namespace ga
