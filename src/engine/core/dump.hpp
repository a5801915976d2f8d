// One object as one JSON line: active flags, tag, world position, local
// scale, children's names and every field of every component by its name;
// for UI, also the screen rectangle it was laid out in.
#pragma once

#include <string>

namespace ga {

class Object;
struct UiBox;

// `screen_rect`: the object's box in the engine's UI layout (pixels, origin
// bottom left), written as "screenRect": [x0, y0, x1, y1]; null for an
// object that is no laid-out UI.
std::string dump_object(const Object& o, const UiBox* screen_rect = nullptr);

}  // namespace ga
