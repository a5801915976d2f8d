// The character content on the real backends: two characters that walk
// into each other come within reach, and a body enters the other's open grab
// zone.
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/fields.hpp"
#include "platform/navigation.hpp"
#include "platform/rendering.hpp"
#include "support/match_world.hpp"

namespace ga::test {
namespace {

TEST(CharacterContentTest, TwoCharactersWalkingIntoEachOtherComeWithinReachAndOneIsGrabbed) {
    MatchWorld w(9);
    w.load_match();
    // Slots 0 and 1 are of one kind; clear everyone else out of the way.
    for (std::size_t s = 2; s < 6; ++s) w.slot(s).set_active(false);
    Object& a = w.slot(0);
    Object& b = w.slot(1);
    a.get_component<NavMeshAgent>()->warp({-3, 0, 0});
    b.get_component<NavMeshAgent>()->warp({3, 0, 0});
    float closest = 100.0f;
    bool grabbed = false;
    for (int frame = 0; frame < 600 && !grabbed; ++frame) {
        // Both head for each other every frame, as steering and chasing would.
        if (a.active_self()) a.get_component<NavMeshAgent>()->set_destination(b.position());
        if (b.active_self()) b.get_component<NavMeshAgent>()->set_destination(a.position());
        w.frames(1);
        if (a.active_self() && b.active_self()) closest = std::min(closest, distance(a.position(), b.position()));
        const float alpha_b = b.child(0)->get_component<Renderer>()->color.a;
        const float alpha_a = a.child(0)->get_component<Renderer>()->color.a;
        grabbed = !a.active_self() || !b.active_self() || alpha_a < 1.0f || alpha_b < 1.0f;
    }
    EXPECT_LT(closest, 0.95f) << "the agents' radii let them come within reach";
    EXPECT_TRUE(grabbed) << "a body entered the other's open grab zone and an absorb began";
}

}  // namespace
}  // namespace ga::test
