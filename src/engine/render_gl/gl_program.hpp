// Compiling and linking GLSL programs, with the driver's log in the error.
// Needs a current GL context; the caller owns the returned program object.
#pragma once

#include "engine/render_gl/gl_api.hpp"

#include <string>

namespace ga::gfx {

// 0 on failure, with `error` holding which stage failed and the info log.
GLuint build_program(const char* version_line, const char* vertex_body, const char* fragment_body, std::string& error);

}  // namespace ga::gfx
