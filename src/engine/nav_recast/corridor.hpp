// An agent's way through the navmesh: its position, the polygons from the
// one it stands on to the one its target lies on, and the target. The same
// bookkeeping as Detour's dtPathCorridor (and its merge helpers), with the
// height lookup for the arena's flat floors taken from a table. Internal to
// ga_nav_recast.
#pragma once

#include <vector>

#include "engine/nav_recast/nav_query.hpp"

namespace ga::nav::detail {

// Polygons whose whole surface (outline and detail mesh) lies at one height,
// with that height: standing on one needs no look-up of the detail mesh.
class FlatFloors {
public:
    void build(const NavMesh& mesh);
    // The height of polygon `ref` if it is flat.
    bool height(const NavMesh& mesh, dtPolyRef ref, float& h) const;

private:
    std::vector<std::vector<float>> tiles_;  // by tile index, by polygon index; NaN: not flat
};

// A path after its start (or end) moved through `visited` (the polygons a
// surface move crossed, in order): the polygons walked past are dropped and
// those newly entered joined on, at most `max_path` in all. Returns the new
// count; a visit sharing no polygon with the path leaves it as it was.
int merge_start_moved(dtPolyRef* path, int npath, int max_path, const dtPolyRef* visited, int nvisited);
int merge_end_moved(dtPolyRef* path, int npath, int max_path, const dtPolyRef* visited, int nvisited);

class Corridor {
public:
    static constexpr int kMaxPath = 256;  // polygons; a longer path is cut at its end

    Corridor() : path_(kMaxPath) {}

    void reset(dtPolyRef ref, const float* pos);
    // A new path from the current position; `target` lies on its last polygon.
    void set_path(const float* target, const dtPolyRef* path, int count);
    // Moves the position toward `npos` along the mesh surface (stopping at its
    // edge), the path following; false if the mesh refused the move.
    bool move_position(const float* npos, NavQuery& query, const NavFilter& filter, const FlatFloors& flat);
    // Moves the target toward `npos` along the surface from where it was.
    bool move_target(const float* npos, NavQuery& query, const NavFilter& filter);
    // The straightened path ahead (at most `max_corners`), points within
    // 0.01 of the position left out.
    int find_corners(float* verts, unsigned char* flags, dtPolyRef* polys, int max_corners,
                     const NavQuery& query) const;

    const float* pos() const { return pos_; }
    const float* target() const { return target_; }
    dtPolyRef first() const { return count_ > 0 ? path_[0] : 0; }
    dtPolyRef last() const { return count_ > 0 ? path_[static_cast<std::size_t>(count_ - 1)] : 0; }
    int count() const { return count_; }

private:
    float pos_[3]{};
    float target_[3]{};
    std::vector<dtPolyRef> path_;
    int count_ = 0;
};

}  // namespace ga::nav::detail
