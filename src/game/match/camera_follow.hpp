// The match camera: follows the player's character at a fixed offset,
// smoothly, and looks at it.
#pragma once

#include <string_view>

#include "platform/maths.hpp"
#include "platform/objects.hpp"

namespace ga {

// Follows the player's character at a fixed offset, smoothly, looking at it.
class CameraFollow : public Component {
public:
    static constexpr std::string_view kTypeName = "CameraFollow";

    Object* target = nullptr;  // filled with the player's character when empty
    Vec3 camVel{};
    float smoothSpeed = 0.1f;  // smoothing time, seconds
    Vec3 offset{};

    void visit_fields(FieldVisitor& v) override;
    void on_after_frame() override;
};

}  // namespace ga
