// The gate in front of a device: sources whose clip is still being made wait
// without stalling anyone, and start as soon as the store has the samples.
#include "engine/audio_openal/synthesis_gate.hpp"
#include "engine/audio_openal/null_device.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace ga::audio {
namespace {

// A store whose clips become ready when the test says so.
class HandStore final : public ClipStore {
public:
    // The tests hand clips over by pointer, so lookup by name finds nothing here.
    const ClipData* find(std::string_view /*name*/) const override { return nullptr; }
    // Readiness goes by address, not by content: a copy of a ready clip is not ready.
    bool is_ready(const ClipData& clip) const override { return ready.contains(&clip); }
    void want(const ClipData& clip) override { wanted.push_back(&clip); }
    void update() override {
        if (make_in_update != nullptr) ready.insert(make_in_update);
    }

    std::set<const ClipData*> ready;
    // A list rather than a set, so a test comparing it also sees the order and a clip asked for
    // twice.
    std::vector<const ClipData*> wanted;
    const ClipData* make_in_update = nullptr;  // a store without a thread works here
};

// Members are built in the order they are declared, and that order matters: gate_ is constructed
// over store_, and id_ is then created by gate_. Moving store_ below gate_ would hand the gate a
// store that does not exist yet.
class SynthesisGateTest : public ::testing::Test {
protected:
    SynthesisGateTest() : gate_(std::make_unique<NullDevice>(), store_) {}

    // Asks the device inside the gate, not the gate itself, so a test can tell what was let
    // through from what is still held back. The id must be live, since value() throws on an empty
    // result.
    SourceState behind(SourceId id) { return gate_.device().state(id).value(); }

    static constexpr float kFrame = 1.0f / 60.0f;
    const ClipData music_ = ClipData("music", 100, std::vector<float>(1000, 0.1f));
    const ClipData click_ = ClipData("click", 100, std::vector<float>(10, 0.1f));
    HandStore store_;
    SynthesisGate gate_;
    SourceId id_ = gate_.create_source();
};

TEST_F(SynthesisGateTest, AReadyClipGoesStraightThrough) {
    // Ready before set_clip, so the gate has no reason to hold the source or to ask the store for
    // the clip.
    store_.ready.insert(&click_);
    gate_.set_clip(id_, &click_);
    gate_.play(id_);
    EXPECT_TRUE(gate_.device().is_playing(id_));
    EXPECT_EQ(gate_.waiting(), 0u);
    EXPECT_TRUE(store_.wanted.empty());
}

TEST_F(SynthesisGateTest, APlayBeforeTheSamplesStartsTheClipFromItsBeginningOnceTheyAreMade) {
    gate_.set_clip(id_, &music_);
    // Set before the clip can start, and checked on the device at the end: settings made around a
    // wait must not get lost.
    gate_.set_volume(id_, 0.1f);
    gate_.play(id_);
    EXPECT_EQ(store_.wanted, std::vector<const ClipData*>{&music_}) << "the store is told what is wanted first";
    EXPECT_EQ(behind(id_).clip, nullptr) << "the device never sees a clip without samples";
    // Two frames pass in waiting. Were they counted as playing time, the position checked below
    // would be 3/60 s instead of 1/60 s.
    gate_.update(kFrame);
    gate_.update(kFrame);
    EXPECT_TRUE(gate_.is_playing(id_)) << "waiting counts as playing";
    EXPECT_EQ(gate_.state(id_)->clip, &music_);

    store_.ready.insert(&music_);
    // This one update both starts the clip and advances it, which is why the position is already
    // one kFrame and not 0.
    gate_.update(kFrame);
    EXPECT_EQ(gate_.waiting(), 0u);
    const SourceState s = behind(id_);
    EXPECT_EQ(s.clip, &music_);
    EXPECT_TRUE(s.playing);
    EXPECT_FLOAT_EQ(s.position_seconds, kFrame) << "from its beginning, not from where it would have been";
    EXPECT_FLOAT_EQ(s.volume, 0.1f);
}

TEST_F(SynthesisGateTest, WhatHappensWhileWaitingDecidesWhetherItStarts) {
    // `meanwhile` runs between play and the moment music_ becomes ready. `plays_music` and
    // `still_waiting` are what the device and the gate must show one update later.
    struct Case {
        const char* what;
        void (*meanwhile)(SynthesisGate&, SourceId, const ClipData& other);
        bool plays_music;
        std::size_t still_waiting;
    };
    const Case cases[] = {
        {"nothing", [](SynthesisGate&, SourceId, const ClipData&) {}, true, 0},
        {"stop", [](SynthesisGate& g, SourceId id, const ClipData&) { g.stop(id); }, false, 0},
        {"stop, then play",
         [](SynthesisGate& g, SourceId id, const ClipData&) {
             g.stop(id);
             g.play(id);
         },
         true, 0},
        // The new clip is not made yet either: the source now waits for that one.
        {"another clip", [](SynthesisGate& g, SourceId id, const ClipData& other) { g.set_clip(id, &other); }, false,
         1},
        {"no clip", [](SynthesisGate& g, SourceId id, const ClipData&) { g.set_clip(id, nullptr); }, false, 0},
    };
    for (const Case& c : cases) {
        // Each case gets its own store and gate, so a source left waiting by one case cannot
        // change the count in the next. Only the constant clips are shared.
        HandStore store;
        SynthesisGate gate(std::make_unique<NullDevice>(), store);
        const SourceId id = gate.create_source();
        gate.set_clip(id, &music_);
        gate.play(id);
        c.meanwhile(gate, id, click_);
        // music_ becomes ready in every case, also after a stop or a change of clip, so a source
        // that stays silent does so because its wait was dropped. click_ is never made ready,
        // which leaves "another clip" with one source waiting.
        store.ready.insert(&music_);
        gate.update(kFrame);
        const SourceState s = gate.device().state(id).value();
        EXPECT_EQ(s.clip == &music_ && s.playing, c.plays_music) << c.what;
        EXPECT_EQ(gate.waiting(), c.still_waiting) << c.what;
    }
}

// Two sources wait for the same clip and each leaves the wait in its own way: one is destroyed,
// the other has its clip forgotten.
TEST_F(SynthesisGateTest, AForgottenOrDestroyedSourceIsNotWaitedFor) {
    const SourceId other = gate_.create_source();
    gate_.set_clip(id_, &music_);
    gate_.set_clip(other, &music_);
    gate_.play(id_);
    gate_.play(other);
    gate_.destroy_source(other);
    EXPECT_EQ(gate_.waiting(), 1u);
    gate_.forget_clip(&music_);
    EXPECT_EQ(gate_.waiting(), 0u);
    EXPECT_FALSE(gate_.is_playing(id_));
    EXPECT_EQ(gate_.state(id_)->clip, nullptr);
    // The forgotten clip becomes ready after all; a wait that had survived would start it in this
    // update.
    store_.ready.insert(&music_);
    gate_.update(kFrame);
    EXPECT_FALSE(gate_.device().is_playing(id_));
    EXPECT_EQ(gate_.device().source_count(), 1u);
}

// The id is destroyed first, so setting a clip and playing must neither add a wait nor bring the
// source back.
TEST_F(SynthesisGateTest, StaleIdsAreNeverWaitedFor) {
    gate_.destroy_source(id_);
    gate_.set_clip(id_, &music_);
    gate_.play(id_);
    EXPECT_EQ(gate_.waiting(), 0u);
    EXPECT_FALSE(gate_.is_playing(id_));
    EXPECT_FALSE(gate_.state(id_).has_value());
}

// The clip is not ready at play, so the source has to wait. It can only start within this single
// update if the gate runs the store's update before it looks for clips that have become ready; the
// other order would cost a frame.
TEST_F(SynthesisGateTest, AStoreThatMakesClipsInItsUpdateIsHeardTheSameFrame) {
    gate_.set_clip(id_, &click_);
    gate_.play(id_);
    store_.make_in_update = &click_;
    gate_.update(kFrame);
    EXPECT_EQ(behind(id_).clip, &click_);
    EXPECT_TRUE(behind(id_).playing);
}

}  // namespace
}  // namespace ga::audio
