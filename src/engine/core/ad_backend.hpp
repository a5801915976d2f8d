// What the engine needs from an advertising service beyond what game code
// sees (platform/ads.hpp): a clock to time reports by, and a moment on the
// main thread to hand reports over to their handlers.
#pragma once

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
};

}  // namespace ga
