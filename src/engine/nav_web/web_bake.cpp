// The web build's bake: bake_plan.cpp decides everything before Recast runs,
// with the native bake's arithmetic; nav_web.js runs Recast in the package
// and hands back the tile's bytes.
#include <emscripten.h>

#include "engine/nav_recast/recast_bake.hpp"
#include "engine/nav_web/bake_plan.hpp"

// clang-format off
// Runs Recast; the tile's size (then ga_nav_take_tile) or -1 (then ga_nav_take_error).
EM_JS(int, ga_nav_bake_tile,
      (const float* config, const float* vertices, int vertex_floats, const int* triangles, int triangle_ints,
       const unsigned char* areas, int area_count, const int* obstacles, int obstacle_ints),
      {
          var plan = new gaNav.Plan(HEAPF32.subarray(config >> 2, (config >> 2) + 24));
          var result = gaNav.bakeTile(plan, HEAPF32.subarray(vertices >> 2, (vertices >> 2) + vertex_floats),
                                      HEAP32.subarray(triangles >> 2, (triangles >> 2) + triangle_ints),
                                      HEAPU8.subarray(areas, areas + area_count),
                                      HEAP32.subarray(obstacles >> 2, (obstacles >> 2) + obstacle_ints));
          if (result instanceof Uint8Array) {
              // The bytes wait here between two calls, because the C++ side has to learn the size
              // before it can allocate a buffer for them.
              gaNav.lastTile = result;
              return result.length;
          }
          gaNav.lastError = result;
          return -1;
      });
// Needs room at out for the size ga_nav_bake_tile returned, and works once per successful bake,
// since the held array is let go afterwards.
EM_JS(void, ga_nav_take_tile, (unsigned char* out), {
    HEAPU8.set(gaNav.lastTile, out);
    gaNav.lastTile = null;
});
EM_JS(int, ga_nav_error_size, (), { return lengthBytesUTF8(gaNav.lastError || "") + 1; });
EM_JS(void, ga_nav_take_error, (char* out, int size), {
    stringToUTF8(gaNav.lastError || "", out, size);
    gaNav.lastError = "";
});
// clang-format on

namespace ga::nav::detail {

// Plans in C++, bakes in JavaScript, then fetches either the tile or the error text with a second
// call. An empty vector tells the caller that the bake failed.
std::vector<unsigned char> bake_tile(std::span<const AreaMesh> meshes, const BakeSettings& settings,
                                     std::string& error) {
    web::BakePlan plan;
    if (!web::plan_bake(meshes, settings, plan, error)) return {};
    // Sizes count elements, not bytes. The JavaScript side shifts the float and int addresses
    // right by 2 to index its 4-byte heap views, while areas are single bytes and go unshifted.
    // Those views alias plan's own storage, so plan has to stay alive and unchanged during the
    // call.
    const int size = ga_nav_bake_tile(plan.config, plan.vertices.data(), static_cast<int>(plan.vertices.size()),
                                      plan.triangles.data(), static_cast<int>(plan.triangles.size()), plan.areas.data(),
                                      static_cast<int>(plan.areas.size()), plan.obstacles.data(),
                                      static_cast<int>(plan.obstacles.size()));
    if (size < 0) {
        // The size includes the terminator: "bad" reports 4, and the resize below cuts the string
        // back to 3.
        std::string text(static_cast<std::size_t>(ga_nav_error_size()), '\0');
        ga_nav_take_error(text.data(), static_cast<int>(text.size()));
        text.resize(text.find('\0'));
        error = text;
        return {};
    }
    std::vector<unsigned char> tile(static_cast<std::size_t>(size));
    ga_nav_take_tile(tile.data());
    return tile;
}

}  // namespace ga::nav::detail
