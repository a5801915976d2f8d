#include "app/play_clock.hpp"

#include <algorithm>

namespace ga {

float FrameClock::tick(TimePoint now) {
    const std::chrono::duration<double> elapsed = now - last_;
    last_ = now;
    return std::clamp(static_cast<float>(elapsed.count()), kMinDelta, kMaxDelta);
}

}  // namespace ga
