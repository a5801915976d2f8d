// Touches and device orientation. A window feeds them from SDL (the mouse
// stands in for one finger); headless runs inject them.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/maths.hpp"

namespace ga {

enum class TouchPhase : std::int32_t { began = 0, moved = 1, stationary = 2, ended = 3, cancelled = 4 };

struct Touch {
    std::int64_t id = 0;
    Vec2 position{};  // screen pixels, origin bottom left, y up
    TouchPhase phase = TouchPhase::began;
};

enum class DeviceOrientation {
    unknown,
    portrait,
    portrait_upside_down,
    landscape_left,
    landscape_right,
    face_up,
    face_down
};

class Input {
public:
    std::size_t touch_count() const { return touches_.size(); }
    const Touch& touch(std::size_t i) const { return touches_[i]; }
    DeviceOrientation orientation() const { return orientation_; }

    // Engine use: the current frame's input.
    void set_touches(std::vector<Touch> touches) { touches_ = std::move(touches); }
    std::vector<Touch>& touches() { return touches_; }
    void set_orientation(DeviceOrientation o) { orientation_ = o; }

private:
    std::vector<Touch> touches_;
    DeviceOrientation orientation_ = DeviceOrientation::landscape_left;
};

}  // namespace ga
