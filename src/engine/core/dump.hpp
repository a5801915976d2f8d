// One object as one JSON line: active flags, tag, world position, local
// scale, children's names and every field of every component by its name.
#pragma once

#include <string>

namespace ga {

class Object;

std::string dump_object(const Object& o);

}  // namespace ga
