// Which kinds of bodies the broadphase pairs up at all. The game only asks
// about pairs with at least one trigger and at most one static body, so
// everything else is dropped by the broadphase's group/mask test before a
// pair is even created: moving bodies never meet walls or each other there.
// Internal to ga_physics_bullet.
#pragma once

namespace ga::physics::detail {

enum FilterGroup : int {
    kStaticBody = 1 << 0,
    kMovingBody = 1 << 1,
    kStaticTrigger = 1 << 2,
    kMovingTrigger = 1 << 3,
};

constexpr int filter_group(bool is_trigger, bool is_static) {
    if (is_trigger) return is_static ? kStaticTrigger : kMovingTrigger;
    return is_static ? kStaticBody : kMovingBody;
}

// Bullet pairs two proxies when each one's group is in the other's mask.
constexpr int filter_mask(bool is_trigger, bool is_static) {
    switch (filter_group(is_trigger, is_static)) {
        case kStaticBody: return kMovingTrigger;
        case kMovingBody: return kStaticTrigger | kMovingTrigger;
        case kStaticTrigger: return kMovingBody | kMovingTrigger;
        default: return kStaticBody | kMovingBody | kStaticTrigger | kMovingTrigger;
    }
}

// The rule the masks implement, spelled out once so it can be checked.
constexpr bool pair_wanted(bool trigger_a, bool static_a, bool trigger_b, bool static_b) {
    return (trigger_a || trigger_b) && !(static_a && static_b);
}

constexpr bool masks_agree(bool trigger_a, bool static_a, bool trigger_b, bool static_b) {
    const bool paired = (filter_group(trigger_a, static_a) & filter_mask(trigger_b, static_b)) != 0 &&
                        (filter_group(trigger_b, static_b) & filter_mask(trigger_a, static_a)) != 0;
    return paired == pair_wanted(trigger_a, static_a, trigger_b, static_b);
}

constexpr bool all_masks_agree() {
    for (int a = 0; a < 4; ++a) {
        for (int b = 0; b < 4; ++b) {
            if (!masks_agree((a & 1) != 0, (a & 2) != 0, (b & 1) != 0, (b & 2) != 0)) return false;
        }
    }
    return true;
}
static_assert(all_masks_agree(), "broadphase masks must pair exactly the wanted kinds");

}  // namespace ga::physics::detail
