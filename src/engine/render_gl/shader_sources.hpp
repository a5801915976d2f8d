// GLSL of the renderer. Bodies are written to compile unchanged as GLSL ES
// 3.00 (explicit precision, explicit locations, no built-in matrices), so the
// web build (WebGL 2) only swaps the version line.
#pragma once

namespace ga::gfx::shaders {

#ifdef __EMSCRIPTEN__
inline constexpr const char* kVersionLine = "#version 300 es\n";
#else
inline constexpr const char* kVersionLine = "#version 330 core\n";
#endif

// Attribute locations shared with the renderer's vertex array setup.
inline constexpr unsigned kMeshPosition = 0;
inline constexpr unsigned kMeshNormal = 1;
inline constexpr unsigned kMeshModel = 2;  // 4 columns: 2..5
inline constexpr unsigned kMeshColor = 6;
inline constexpr unsigned kMeshNormalMatrix = 7;  // 3 columns: 7..9
inline constexpr unsigned kParticleCentre = 0;    // xyz, and the size in w
inline constexpr unsigned kParticleColor = 1;
inline constexpr unsigned kSpritePosition = 0;
inline constexpr unsigned kSpriteUv = 1;
inline constexpr unsigned kSpriteColor = 2;

inline constexpr const char* kMeshVertex = R"(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec3 a_normal;
layout(location = 2) in vec4 a_model0;
layout(location = 3) in vec4 a_model1;
layout(location = 4) in vec4 a_model2;
layout(location = 5) in vec4 a_model3;
layout(location = 6) in vec4 a_color;
layout(location = 7) in vec3 a_normal0;
layout(location = 8) in vec3 a_normal1;
layout(location = 9) in vec3 a_normal2;
uniform mat4 u_view_projection;
out vec3 v_normal;
out vec4 v_color;
void main() {
    mat4 model = mat4(a_model0, a_model1, a_model2, a_model3);
    gl_Position = u_view_projection * (model * vec4(a_position, 1.0));
    v_normal = mat3(a_normal0, a_normal1, a_normal2) * a_normal;
    v_color = a_color;
}
)";

// One directional light plus a sky/ground ambient, so faces turned away from
// the light still read by their orientation. A face square to the light gets
// its colour unchanged.
inline constexpr const char* kMeshFragment = R"(
precision highp float;
in vec3 v_normal;
in vec4 v_color;
uniform vec3 u_to_light;
layout(location = 0) out vec4 o_color;
void main() {
    vec3 n = normalize(v_normal);
    float diffuse = max(dot(n, u_to_light), 0.0);
    float ambient = mix(0.35, 0.55, 0.5 + 0.5 * n.y);
    float light = min(ambient + (1.0 - ambient) * diffuse, 1.0);
    o_color = vec4(v_color.rgb * light, v_color.a);
}
)";

// A camera-facing square per instance, corners from gl_VertexID (a strip of
// four), so particles need no vertex buffer of their own.
inline constexpr const char* kParticleVertex = R"(
precision highp float;
layout(location = 0) in vec4 a_centre_size;
layout(location = 1) in vec4 a_color;
uniform mat4 u_view_projection;
uniform vec3 u_camera_right;
uniform vec3 u_camera_up;
out vec2 v_corner;
out vec4 v_color;
void main() {
    vec2 corner = vec2(float(gl_VertexID & 1), float(gl_VertexID >> 1)) * 2.0 - 1.0;
    vec3 world = a_centre_size.xyz + (u_camera_right * corner.x + u_camera_up * corner.y) * (0.5 * a_centre_size.w);
    gl_Position = u_view_projection * vec4(world, 1.0);
    v_corner = corner;
    v_color = a_color;
}
)";

// A round dot, brighter in the middle, with a soft rim.
inline constexpr const char* kParticleFragment = R"(
precision highp float;
in vec2 v_corner;
in vec4 v_color;
layout(location = 0) out vec4 o_color;
void main() {
    float r = length(v_corner);
    if (r > 1.0) discard;
    float rim = 1.0 - smoothstep(0.55, 1.0, r);
    vec3 glow = mix(v_color.rgb, vec3(1.0), 0.35 * (1.0 - r));
    o_color = vec4(glow, v_color.a * rim);
}
)";

inline constexpr const char* kSpriteVertex = R"(
precision highp float;
layout(location = 0) in vec3 a_position;
layout(location = 1) in vec2 a_uv;
layout(location = 2) in vec4 a_color;
uniform mat4 u_transform;
out vec2 v_uv;
out vec4 v_color;
void main() {
    gl_Position = u_transform * vec4(a_position, 1.0);
    v_uv = a_uv;
    v_color = a_color;
}
)";

inline constexpr const char* kSpriteFragment = R"(
precision highp float;
in vec2 v_uv;
in vec4 v_color;
uniform sampler2D u_texture;
layout(location = 0) out vec4 o_color;
void main() {
    o_color = texture(u_texture, v_uv) * v_color;
}
)";

}  // namespace ga::gfx::shaders
