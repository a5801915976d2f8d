// Remembers which (trigger, other) pairs overlapped at the previous
// detection pass and turns the current pass's overlaps into entries: the
// pairs that are new. Internal to ga_physics_bullet; no Bullet types here.
#pragma once

#include "engine/physics_bullet/collision_world.hpp"

#include <cstdint>
#include <vector>

namespace ga::physics::detail {

class EntryTracker {
public:
    // Starts collecting the overlaps of a new pass.
    void begin_pass() { current_.clear(); }

    // Records that a and b overlap now, once from each trigger's side.
    void add_overlap(BodyId a, bool a_is_trigger, BodyId b, bool b_is_trigger) {
        if (a_is_trigger) current_.push_back(key(a, b));
        if (b_is_trigger) current_.push_back(key(b, a));
    }

    // Appends the pairs that overlap now but did not at the previous pass,
    // sorted by trigger then other id, and makes this pass the previous one.
    void end_pass(std::vector<TriggerEntry>& entered);

    // Drops every remembered overlap `id` took part in, so that overlapping
    // again later counts as new.
    void forget(BodyId id);

    // Overlaps of the last completed pass, one per trigger's view.
    std::size_t overlap_count() const { return previous_.size(); }

private:
    // Trigger id in the high half: sorting the keys sorts the entries.
    static std::uint64_t key(BodyId trigger, BodyId other) { return (std::uint64_t{trigger} << 32) | other; }

    std::vector<std::uint64_t> previous_;  // sorted, unique
    std::vector<std::uint64_t> current_;   // unsorted while a pass runs
};

}  // namespace ga::physics::detail
