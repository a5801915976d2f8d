// The absorb sequence, frame by frame: one renderer read per frame, then the
// fade, pull, shrink and growth until the grabbed character is switched off
// and the grabber's grab-completed flag goes up. Characters are held still
// and out of the collision world, and each absorb is started by handing the
// grabber's zone a collider of the target, so the frame counts are exact.
#include <gtest/gtest.h>

#include <vector>

#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

constexpr float kAbsorbSeconds = 0.6f;

class AbsorbFixture : public ::testing::Test {
protected:
    void start(int kind, float frame_time) {
        dt = frame_time;
        sound_off(w);
        start_one_kind_match(w, kind, dt);
        park_still(w);
    }
    Object& slot(std::size_t s) { return w.slot(s); }
    // Puts `target` next to `grabber`, inside every reach, and runs a frame
    // so that the director opens both zones.
    void bring(std::size_t grabber, std::size_t target, Vec3 offset = {0.9f, 0.0f, 0.0f}) {
        slot(target).set_position(slot(grabber).position() + offset);
        frames(1);
        ASSERT_TRUE(grab_zone(slot(grabber)).active_self());
    }
    void contact(std::size_t grabber, std::size_t target) {
        detect_col(slot(grabber)).on_trigger_enter(body_collider(slot(target)));
    }
    void frames(int n) { w.frames(n, dt); }
    float flag(std::size_t s) { return detect_col(slot(s)).coinsPlayerWithCone[s]; }
    std::vector<float> alphas(Object& c) {
        std::vector<float> out{own_alpha(c)};
        for (Object* child : c.children()) out.push_back(own_alpha(*child));
        return out;
    }
    std::vector<Vec3> kind_child_scales(Object& c) {
        return {c.child(character::kKindChildA)->local_scale(), c.child(character::kKindChildB)->local_scale()};
    }

    MatchWorld w{6};
    float dt = 1.0f / 60.0f;
};

// The fraction of a relative move (pull, shrink, growth) still to go after
// n animation steps: each step covers the fraction t of what remains, with
// t growing by frame time / duration per step.
float remaining_after(int steps, float frame_time) {
    float t = 0.0f;
    float left = 1.0f;
    for (int k = 0; k < steps; ++k) {
        t += frame_time / kAbsorbSeconds;
        left *= 1.0f - t;
    }
    return left;
}

struct FrameCase {
    const char* name;
    int kind;
    float frame_time;
    int steps_to_complete;  // animation steps after the one with t = 0
    bool target_zone_closed_at_contact;
    std::vector<std::size_t> children_switched_off;
    std::vector<std::size_t> children_switched_on = {};
};

class AbsorbFrameTest : public AbsorbFixture, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(AbsorbFrameTest, CollectsOneRendererPerFrameThenAnimatesUntilTheGrabCompletes) {
    const FrameCase& c = GetParam();
    start(c.kind, c.frame_time);
    constexpr std::size_t kGrabber = 1;
    constexpr std::size_t kTarget = 2;
    bring(kGrabber, kTarget, {0.9f, 0.25f, 0.0f});  // standing higher: the pull keeps that height
    Object& grabber = slot(kGrabber);
    Object& target = slot(kTarget);
    for (std::size_t child : c.children_switched_off) target.child(child)->set_active(false);
    for (std::size_t child : c.children_switched_on) target.child(child)->set_active(true);
    if (c.target_zone_closed_at_contact) grab_zone(target).set_active(false);

    const std::size_t R = renderer_count(target);
    const std::vector<float> start_alphas = expected_start_alphas(target);
    const std::vector<float> before = alphas(target);
    const Vec3 position = target.position();
    const Vec3 scale = target.local_scale();
    const std::vector<Vec3> grabber_scales = kind_child_scales(grabber);
    const Vec3 zone = grab_zone(grabber).position();
    contact(kGrabber, kTarget);

    // Collection: the target is not touched at all, its zone stays as the
    // director sets it (open: the grabber is within its reach).
    for (std::size_t f = 1; f < R; ++f) {
        frames(1);
        SCOPED_TRACE("collection frame " + std::to_string(f));
        ASSERT_TRUE(grab_zone(grabber).active_self());
        EXPECT_EQ(alphas(target), before);
        EXPECT_EQ(target.position(), position);
        EXPECT_EQ(target.local_scale(), scale);
        EXPECT_TRUE(grab_zone(target).active_self());
        EXPECT_EQ(kind_child_scales(grabber), grabber_scales);
    }

    // R frames after the contact: the first animation step, t = 0.
    frames(1);
    {
        SCOPED_TRACE("first animation step");
        EXPECT_FALSE(grab_zone(target).active_self()) << "the target's own zone is closed";
        const std::vector<float> now = alphas(target);
        ASSERT_EQ(now.size(), start_alphas.size());
        // Entry i colours child i - 1; entries no renderer filled are 0.
        for (std::size_t i = 0; i < now.size(); ++i) EXPECT_EQ(now[i], start_alphas[i]) << "entry " << i;
        EXPECT_EQ(target.position(), position);
        EXPECT_EQ(target.local_scale(), scale);
        EXPECT_EQ(kind_child_scales(grabber), grabber_scales);
        EXPECT_TRUE(target.active_self());
    }

    float t = 0.0f;
    for (int k = 1; k <= c.steps_to_complete; ++k) {
        frames(1);
        t += c.frame_time / kAbsorbSeconds;
        SCOPED_TRACE("animation step " + std::to_string(k));
        ASSERT_TRUE(grab_zone(grabber).active_self());
        EXPECT_NEAR(own_alpha(target), start_alphas[0] * (1.0f - t), 1e-6f) << "the fade is absolute";
        EXPECT_EQ(target.position().y, position.y);
        EXPECT_FALSE(grab_zone(target).active_self()) << "closed again after the director opened it";
        EXPECT_EQ(target.active_self(), k < c.steps_to_complete);
        EXPECT_EQ(flag(kGrabber), k < c.steps_to_complete ? 0.0f : 1.0f);
        EXPECT_EQ(tally(w).coinsTotalPlayers[kGrabber], 0) << "the tally sees the flag in the next frame";
        if (k == 1) {
            EXPECT_NE(target.position(), position) << "the first movement comes one frame after t = 0";
            EXPECT_NE(target.local_scale(), scale);
            EXPECT_NE(kind_child_scales(grabber), grabber_scales);
        }
    }
    EXPECT_GE(t, 0.4f);
    EXPECT_LT(t - c.frame_time / kAbsorbSeconds, 0.4f) << "completes in the first step that reaches 0.4";

    // Switched off partly faded and not quite pulled, shrunk or grown.
    const float left = remaining_after(c.steps_to_complete, c.frame_time);
    EXPECT_NEAR(left, c.frame_time < 0.02f ? 0.02f : 0.09f, 0.01f) << "about 2 % left at 60 fps, 9 % at 30";
    EXPECT_NEAR(own_alpha(target) / start_alphas[0], c.frame_time < 0.02f ? 0.58f : 0.56f, 0.01f);
    const Vec3 p = target.position();
    EXPECT_NEAR(p.x - zone.x, (position.x - zone.x) * left, 1e-4f);
    EXPECT_NEAR(p.z - zone.z, (position.z - zone.z) * left, 1e-4f);
    EXPECT_NEAR(target.local_scale().x - 0.5f, (scale.x - 0.5f) * left, 1e-4f);
    EXPECT_NEAR(target.local_scale().y - 0.5f, (scale.y - 0.5f) * left, 1e-4f);
    const std::vector<Vec3> grown = kind_child_scales(grabber);
    for (std::size_t i = 0; i < 2; ++i) {
        const Vec3 s0 = grabber_scales[i];
        EXPECT_NEAR(grown[i].x - 1.07f * s0.x, -0.07f * s0.x * left, 1e-5f);
        EXPECT_NEAR(grown[i].y - 1.07f * s0.y, -0.07f * s0.y * left, 1e-5f);
        EXPECT_EQ(grown[i].z, s0.z) << "no growth along z";
    }
    for (std::size_t i = 1; i < start_alphas.size(); ++i)
        EXPECT_NEAR(alphas(target)[i], start_alphas[i] * (1.0f - t), 1e-6f) << "entry " << i;

    // One more step ends the sequence; the tally counts the grab.
    frames(1);
    EXPECT_EQ(kind_child_scales(grabber), grown) << "nothing grows after the completion";
    EXPECT_EQ(flag(kGrabber), 0.0f);
    EXPECT_EQ(tally(w).coinsTotalPlayers[kGrabber], 1);
    frames(30);
    EXPECT_EQ(kind_child_scales(grabber), grown);
    EXPECT_EQ(tally(w).coinsTotalPlayers[kGrabber], 1);
}

const FrameCase kFrameCases[] = {
    {"PlainCharacterAt60Fps", 0, 1.0f / 60.0f, 15, false, {}},
    {"PlainCharacterAt30Fps", 0, 1.0f / 30.0f, 8, false, {}},
    {"TargetZoneClosedAtContact", 0, 1.0f / 60.0f, 15, true, {}},
    {"CharacterWithAnExtraPart", 7, 1.0f / 60.0f, 15, false, {}},
    // Two renderers fewer than direct children: the last children are faded from 0.
    {"EyesSwitchedOff", 0, 1.0f / 60.0f, 15, false, {2, 3}},
    // Star and crown up: more renderers than direct children; the surplus
    // still takes its frames but is not recorded.
    {"CrownedWithItsStarUp", 0, 1.0f / 60.0f, 15, false, {}, {8, 9}},
};

INSTANTIATE_TEST_SUITE_P(Absorb, AbsorbFrameTest, ::testing::ValuesIn(kFrameCases), CaseName{});

TEST_F(AbsorbFixture, WithTooFewRecordedAlphasTheLastChildrenShowAtZero) {
    start(0, 1.0f / 60.0f);
    bring(1, 2);
    Object& target = slot(2);
    target.child(2)->set_active(false);
    target.child(3)->set_active(false);
    const std::size_t R = renderer_count(target);
    const std::size_t children = target.child_count();
    ASSERT_LT(R, children) << "the case needs fewer renderers than direct children";
    Object& last = *target.child(children - 1);
    ASSERT_GT(own_alpha(last), 0.0f);
    contact(1, 2);
    frames(static_cast<int>(R));
    EXPECT_EQ(own_alpha(last), 0.0f);
    EXPECT_EQ(own_alpha(*target.child(children - 2)), 0.0f);
    EXPECT_GT(own_alpha(*target.child(children - 3)), 0.0f);
}

TEST_F(AbsorbFixture, ARendererGoneBeforeItsTurnIsSkippedAndTheRestMoveUp) {
    start(0, 1.0f / 60.0f);
    bring(1, 2);
    Object& target = slot(2);
    const std::size_t R = renderer_count(target);
    Object& feature = *target.child(4);
    contact(1, 2);
    feature.remove_component(own_renderer(feature));  // gone at the end of the next frame, long before its turn
    frames(1);
    ASSERT_EQ(feature.get_component<Renderer>(), nullptr);
    // What the walk finds now is what got recorded: the rest moved up by one.
    const std::vector<float> start_alphas = expected_start_alphas(target);
    frames(static_cast<int>(R) - 2);
    ASSERT_TRUE(grab_zone(target).active_self()) << "still collecting: one frame per renderer, the gone one too";
    frames(1);
    EXPECT_FALSE(grab_zone(target).active_self());
    EXPECT_EQ(own_alpha(target), start_alphas[0]);
    for (std::size_t i = 1; i < start_alphas.size(); ++i) {
        Object& child = *target.child(i - 1);
        if (&child == &feature) continue;
        EXPECT_EQ(own_alpha(child), start_alphas[i]) << "child " << i - 1;
    }
}

struct FaintCase {
    const char* name;
    float alpha;
};

class FaintTargetTest : public AbsorbFixture, public ::testing::WithParamInterface<FaintCase> {};

TEST_P(FaintTargetTest, AStartAlphaOfAThousandthOrLessCompletesAtTheFirstAnimationStep) {
    start(0, 1.0f / 60.0f);
    bring(1, 2);
    Object& target = slot(2);
    Color faint = own_renderer(target).material_color();
    faint.a = GetParam().alpha;
    own_renderer(target).set_material_color(faint);
    const Vec3 position = target.position();
    const std::vector<Vec3> grabber_scales = kind_child_scales(slot(1));
    const std::size_t R = renderer_count(target);
    contact(1, 2);
    frames(static_cast<int>(R) - 1);
    ASSERT_TRUE(target.active_self());
    frames(1);
    EXPECT_FALSE(target.active_self());
    EXPECT_EQ(flag(1), 1.0f);
    EXPECT_EQ(target.position(), position) << "t was still 0";
    frames(10);
    EXPECT_EQ(kind_child_scales(slot(1)), grabber_scales) << "the sequence ended without growing the grabber";
}

const FaintCase kFaintCases[] = {{"OneThousandth", 0.001f}, {"Invisible", 0.0f}};
INSTANTIATE_TEST_SUITE_P(Absorb, FaintTargetTest, ::testing::ValuesIn(kFaintCases), CaseName{});

TEST_F(AbsorbFixture, TwoCompletionsBeforeAPollAreCountedOnce) {
    start(0, 1.0f / 60.0f);
    bring(1, 2, {0.9f, 0.0f, 0.0f});
    bring(1, 3, {-0.9f, 0.0f, 0.0f});
    ASSERT_EQ(renderer_count(slot(2)), renderer_count(slot(3)));
    const int R = static_cast<int>(renderer_count(slot(2)));
    contact(1, 2);
    contact(1, 3);
    frames(R + 15);
    ASSERT_FALSE(slot(2).active_self());
    ASSERT_FALSE(slot(3).active_self());
    EXPECT_EQ(flag(1), 1.0f);
    frames(5);
    EXPECT_EQ(tally(w).coinsTotalPlayers[1], 1);
}

TEST_F(AbsorbFixture, OfTwoGrabbersOnOneTargetOnlyTheFirstToCompleteScores) {
    start(0, 1.0f / 60.0f);
    const Vec3 p = slot(1).position();
    slot(2).set_position(p + Vec3{0.9f, 0.0f, 0.0f});
    slot(3).set_position(p + Vec3{1.8f, 0.0f, 0.0f});
    // Two bystanders keep both grabbers' zones open whichever way the two
    // pulls drag the target, and once it is gone.
    slot(4).set_position(p + Vec3{1.8f, 0.0f, 0.9f});
    slot(5).set_position(p + Vec3{0.0f, 0.0f, -0.9f});
    frames(1);
    ASSERT_TRUE(grab_zone(slot(1)).active_self());
    ASSERT_TRUE(grab_zone(slot(3)).active_self());
    const int R = static_cast<int>(renderer_count(slot(2)));
    contact(1, 2);
    contact(3, 2);
    frames(R + 15);
    ASSERT_FALSE(slot(2).active_self());
    EXPECT_EQ(flag(1), 1.0f);
    EXPECT_EQ(flag(3), 0.0f) << "the second finds the target switched off";

    // The second goes on growing its grabber until its t reaches the duration
    // (t = 21/36 is the last step below 0.6), then ends.
    std::vector<Vec3> last = kind_child_scales(slot(3));
    for (int k = 16; k <= 21; ++k) {
        frames(1);
        EXPECT_NE(kind_child_scales(slot(3)), last) << "animation step " << k;
        last = kind_child_scales(slot(3));
    }
    frames(10);
    EXPECT_EQ(kind_child_scales(slot(3)), last);
    EXPECT_EQ(flag(3), 0.0f);
    EXPECT_EQ(tally(w).coinsTotalPlayers[1], 1);
    EXPECT_EQ(tally(w).coinsTotalPlayers[3], 0);
}

TEST_F(AbsorbFixture, EachStepAdvancesByItsOwnFrameTime) {
    start(0, 1.0f / 60.0f);
    bring(1, 2);
    const float start_alpha = own_alpha(slot(2));
    contact(1, 2);
    frames(static_cast<int>(renderer_count(slot(2))));  // up to the step with t = 0
    ASSERT_TRUE(slot(2).active_self());
    w.engine->run_frame(0.25f);  // the longest frame the engine plays: t = 0.25 / 0.6
    EXPECT_FALSE(slot(2).active_self()) << "t = 0.417 is past 0.4";
    EXPECT_NEAR(own_alpha(slot(2)), start_alpha * (1.0f - 0.25f / 0.6f), 1e-6f);
}

TEST_F(AbsorbFixture, ATargetOutOfReachDuringCollectionIsNotAbsorbedAndShowsNoChange) {
    start(0, 1.0f / 60.0f);
    bring(1, 2);
    Object& grabber = slot(1);
    Object& target = slot(2);
    const std::vector<Vec3> grabber_scales = kind_child_scales(grabber);
    const std::vector<float> before = alphas(target);
    const Vec3 scale = target.local_scale();
    contact(1, 2);
    frames(2);
    const Vec3 away = grabber.position() + Vec3{0.0f, 0.0f, -3.0f};
    target.set_position(away);
    frames(1);
    ASSERT_FALSE(grab_zone(grabber).active_self()) << "the director closes a zone with nobody in reach";

    // Back within reach: the zone opens again, the abandoned absorb stays abandoned.
    const Vec3 back = grabber.position() + Vec3{0.9f, 0.0f, 0.0f};
    target.set_position(back);
    frames(60);
    ASSERT_TRUE(grab_zone(grabber).active_self());
    EXPECT_TRUE(target.active_self());
    EXPECT_EQ(alphas(target), before);
    EXPECT_EQ(target.local_scale(), scale);
    EXPECT_EQ(target.position(), back);
    EXPECT_EQ(kind_child_scales(grabber), grabber_scales);
    EXPECT_EQ(flag(1), 0.0f);
    EXPECT_EQ(tally(w).coinsTotalPlayers[1], 0);
}

// ---- the slurp request ----

class SlurpTest : public AbsorbFixture {
protected:
    void SetUp() override { start(0, 1.0f / 60.0f); }
    std::int32_t& slurp() { return audio(w)._slurp; }
    bool latched() { return detect_col(slot(0)).slurpEnable; }
    int absorb_frames(std::size_t target) { return static_cast<int>(renderer_count(slot(target))) + 15; }
};

TEST_F(SlurpTest, BotAbsorbsAskForNoSlurp) {
    bring(1, 2);
    contact(1, 2);
    EXPECT_EQ(slurp(), 0);
    EXPECT_FALSE(detect_col(slot(1)).slurpEnable);
    frames(absorb_frames(2));
    ASSERT_FALSE(slot(2).active_self());
    EXPECT_EQ(slurp(), 0);
}

TEST_F(SlurpTest, ThePlayerAsksOnceUntilOneOfItsAbsorbsCompletes) {
    bring(0, 3, {0.9f, 0.0f, 0.0f});
    bring(0, 4, {-0.9f, 0.0f, 0.0f});
    contact(0, 3);
    EXPECT_EQ(slurp(), 1) << "asked for inside the contact";
    EXPECT_TRUE(latched());
    slurp() = 0;  // served

    frames(3);
    contact(0, 4);  // a second absorb while the first is under way
    EXPECT_EQ(slurp(), 0);
    frames(absorb_frames(3) - 3);
    ASSERT_FALSE(slot(3).active_self());
    EXPECT_FALSE(latched()) << "the completion frees the request";
    frames(3);
    ASSERT_FALSE(slot(4).active_self());
    EXPECT_EQ(slurp(), 0);

    bring(0, 5);
    contact(0, 5);
    EXPECT_EQ(slurp(), 1);
}

TEST_F(SlurpTest, AnAbandonedAbsorbKeepsThePlayerFromAskingAgain) {
    bring(0, 3);
    contact(0, 3);
    ASSERT_EQ(slurp(), 1);
    slurp() = 0;
    frames(2);
    slot(3).set_position(slot(0).position() + Vec3{0.0f, 0.0f, -3.0f});
    frames(1);
    ASSERT_FALSE(grab_zone(slot(0)).active_self());
    EXPECT_TRUE(latched());

    bring(0, 4);
    contact(0, 4);
    EXPECT_EQ(slurp(), 0) << "no absorb of the player's has completed since the last request";
    frames(absorb_frames(4));
    ASSERT_FALSE(slot(4).active_self());
    EXPECT_FALSE(latched());
}

}  // namespace
}  // namespace ga::test
