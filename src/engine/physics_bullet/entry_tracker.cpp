#include "engine/physics_bullet/entry_tracker.hpp"

#include <algorithm>

namespace ga::physics::detail {

void EntryTracker::end_pass(std::vector<TriggerEntry>& entered) {
    std::sort(current_.begin(), current_.end());
    // A broadphase may hold a pair twice only through a bug, but an entry
    // reported twice would make the game act twice.
    current_.erase(std::unique(current_.begin(), current_.end()), current_.end());

    auto old = previous_.begin();
    for (const std::uint64_t now : current_) {
        while (old != previous_.end() && *old < now) ++old;
        if (old != previous_.end() && *old == now) continue;
        entered.push_back({static_cast<BodyId>(now >> 32), static_cast<BodyId>(now & 0xffffffffu)});
    }
    previous_.swap(current_);
}

void EntryTracker::forget(BodyId id) {
    std::erase_if(previous_, [id](std::uint64_t k) {
        return static_cast<BodyId>(k >> 32) == id || static_cast<BodyId>(k & 0xffffffffu) == id;
    });
}

}  // namespace ga::physics::detail
