/*
 * Turns a pair of GLSL sources into a linked program object, or into 0 and an error text. Both
 * stages are compiled before anything is linked, and the first failure stops the build. Every
 * failing path deletes the objects made so far, so the caller has only a returned program to
 * delete.
 */
#include "engine/render_gl/gl_program.hpp"

#include <vector>

namespace ga::gfx {
namespace {

std::string shader_log(GLuint shader) {
    GLint length = 0;
    glGetShaderiv(shader, GL_INFO_LOG_LENGTH, &length);
    // The reported length includes the terminating NUL. At least one zeroed byte is kept, so an
    // empty log still reads as an empty string.
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetShaderInfoLog(shader, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

std::string program_log(GLuint program) {
    GLint length = 0;
    glGetProgramiv(program, GL_INFO_LOG_LENGTH, &length);
    std::vector<char> log(static_cast<std::size_t>(length > 0 ? length : 1), '\0');
    glGetProgramInfoLog(program, static_cast<GLsizei>(log.size()), nullptr, log.data());
    return log.data();
}

GLuint compile(GLenum stage, const char* version_line, const char* body, std::string& error) {
    const GLuint shader = glCreateShader(stage);
    // GL joins the two strings without a separator, so version_line has to bring its own newline.
    // The null lengths mean both are NUL-terminated.
    const char* parts[2] = {version_line, body};
    glShaderSource(shader, 2, parts, nullptr);
    glCompileShader(shader);
    GLint ok = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (ok != GL_TRUE) {
        // The log is read before the shader is deleted, as it goes with it.
        error = std::string(stage == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + shader_log(shader);
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

}  // namespace

GLuint build_program(const char* version_line, const char* vertex_body, const char* fragment_body, std::string& error) {
    const GLuint vs = compile(GL_VERTEX_SHADER, version_line, vertex_body, error);
    if (vs == 0) return 0;
    const GLuint fs = compile(GL_FRAGMENT_SHADER, version_line, fragment_body, error);
    if (fs == 0) {
        glDeleteShader(vs);
        return 0;
    }
    const GLuint program = glCreateProgram();
    glAttachShader(program, vs);
    glAttachShader(program, fs);
    glLinkProgram(program);
    // Deleting an attached shader only marks it; GL frees it once the program is deleted.
    glDeleteShader(vs);
    glDeleteShader(fs);
    GLint ok = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &ok);
    if (ok != GL_TRUE) {
        error = "link: " + program_log(program);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace ga::gfx
