// The frame times `script` ("dt") and `simulate` (--frame-time) accept, one
// rule for both: a finite number of seconds from kMinFrameTime up. Longer
// than FrameTime::kMaxDelta is fine and plays as that long. Shorter than
// kMinFrameTime would leave game time practically standing still (a
// simulated match would never reach its time limit), so it is refused.
#pragma once

#include <cmath>
#include <string>

#include "platform/frame.hpp"

namespace ga {

inline constexpr double kMinFrameTime = 0.0001;  // seconds: 10,000 frames a second

// Empty when `seconds` is a frame time these commands take, else why not.
inline std::string frame_time_error(double seconds) {
    if (std::isfinite(seconds) && seconds >= kMinFrameTime) return {};
    return "a frame time is a number of seconds from 0.0001 up (a longer frame than 0.25 s plays as 0.25 s)";
}

// The time a frame of `seconds` plays as.
inline float played_frame_time(double seconds) {
    return static_cast<float>(std::fmin(seconds, static_cast<double>(FrameTime::kMaxDelta)));
}

}  // namespace ga
