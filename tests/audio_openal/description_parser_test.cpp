// What a valid description turns into: names, defaults, floors and lengths.
#include "engine/audio_openal/description_parser.hpp"

#include <gtest/gtest.h>

namespace ga::audio {
namespace {

// EXPECT_TRUE records a failure but does not stop, so a failed parse returns a default description
// instead of dereferencing an empty optional. The file argument matters only to tests that look at
// the clip's name.
ClipDescription parse_ok(const std::string& json, const char* file = "sounds/ping.json") {
    DescriptionResult result = parse_description(json, file);
    EXPECT_TRUE(result) << result.error;
    return result ? *result.description : ClipDescription{};
}

// The JSON gives only what a sine layer needs, so the other values checked here come from the
// parser. The name is the file name without folder or extension: "sounds/ping.json" gives "ping".
TEST(DescriptionParser, NameComesFromTheFileAndDefaultsFillTheRest) {
    const ClipDescription clip =
        parse_ok(R"({"kind": "effect", "layers": [{"wave": "sine", "freq": 440, "duration": 0.1}]})");
    EXPECT_EQ(clip.name, "ping");
    EXPECT_EQ(clip.sample_rate, 44100);
    EXPECT_FLOAT_EQ(clip.level, 0.8f);
    EXPECT_FALSE(clip.loudness_dbfs.has_value()) << "peaks normalised, no loudness target";
    EXPECT_FALSE(clip.loops());
}

// An effect has no length field of its own: a layer ends at start + duration + release, and the
// latest end sets the clip's length.
TEST(DescriptionParser, EffectLastsUntilTheLastReleaseEnds) {
    // Layer 1 ends at 0.1 + 0.2 + 0.05; layer 0 (0.3 + default release 0.05) earlier.
    const ClipDescription clip = parse_ok(R"({"kind": "effect", "sample_rate": 10000, "layers": [
        {"wave": "sine", "freq": 440, "duration": 0.3},
        {"wave": "noise", "start": 0.1, "duration": 0.2, "envelope": {"release": 0.05}}]})");
    // 0.35 s at 10000 frames a second is 3500 frames; the round sample rate keeps the expected
    // count easy to check by hand.
    EXPECT_EQ(clip.frame_count(), 3500u);
    EXPECT_FLOAT_EQ(clip.length_seconds(), 0.35f);
}

TEST(DescriptionParser, MusicLastsExactlyItsBarsAtItsTempo) {
    const ClipDescription clip = parse_ok(R"({"kind": "music", "tempo": 90, "beats_per_bar": 3, "bars": 4,
        "voices": [{"wave": "saw", "notes": ["C4:1 E4:1 G4:1", "-:3"]}]})");
    // 12 beats at 90 bpm = 8 s, however long the last note rings.
    EXPECT_EQ(clip.frame_count(), 8u * 44100u);
    // Neither this JSON nor the effect above mentions looping: it follows from the kind, true for
    // music and false for an effect.
    EXPECT_TRUE(clip.loops());
    const auto& music = std::get<MusicBody>(clip.body);
    ASSERT_EQ(music.voices.size(), 1u);
    // The strings in the list are played one after another: three one-beat notes, then a
    // three-beat rest, make a pattern of 6 beats. It fits the 12-beat piece exactly twice.
    EXPECT_DOUBLE_EQ(music.voices[0].pattern_beats, 6.0);
}

// A zero attack or release is accepted and raised to the minimum, not reported as an error, so a
// description may ask for "as short as possible" by writing 0.
TEST(DescriptionParser, EnvelopeTimesHaveAFloorAgainstClicks) {
    const ClipDescription clip = parse_ok(R"({"kind": "effect", "layers": [{"wave": "sine", "freq": 440,
        "duration": 0.1, "envelope": {"attack": 0, "release": 0}}]})");
    const Envelope& envelope = std::get<EffectBody>(clip.body).layers[0].tone.envelope;
    EXPECT_FLOAT_EQ(envelope.attack, Envelope::kMinAttack);
    EXPECT_FLOAT_EQ(envelope.release, Envelope::kMinRelease);
}

// A plain number and a list of [seconds, hertz] pairs end up in the same form, a list of
// breakpoints. A constant is simply a list with one point, so code that reads the curve needs no
// special case for it.
TEST(DescriptionParser, CurvesTakeAConstantOrBreakpoints) {
    const ClipDescription clip = parse_ok(R"({"kind": "effect", "layers": [
        {"wave": "sine", "freq": 220, "duration": 0.1},
        {"wave": "sine", "freq": [[0, 100], [0.5, 800]], "duration": 0.1}]})");
    const auto& layers = std::get<EffectBody>(clip.body).layers;
    // The sizes are asserted before indexing, because a shorter list would make the element reads
    // below undefined.
    ASSERT_EQ(layers[0].frequency.size(), 1u);
    EXPECT_FLOAT_EQ(layers[0].frequency[0].hz, 220.0f);
    ASSERT_EQ(layers[1].frequency.size(), 2u);
    EXPECT_FLOAT_EQ(layers[1].frequency[1].time, 0.5f);
    EXPECT_FLOAT_EQ(layers[1].frequency[1].hz, 800.0f);
}

// The strings are joined into one run of steps, each 0.5 beats long, and the bar line takes no
// step. "x-o-" followed by "-x.." puts characters that sound at steps 0, 2 and 5, which are beats
// 0, 1 and 2.5. Eight steps make 4 beats, the whole bar.
TEST(DescriptionParser, DrumPatternsBecomeHitsOnTheirSteps) {
    const ClipDescription clip = parse_ok(R"({"kind": "music", "tempo": 120, "bars": 1, "voices": [
        {"wave": "sine", "notes": "-:4"}], "drums": {"step": 0.5, "instruments": [
        {"name": "kick", "layers": [{"wave": "sine", "freq": 60, "duration": 0.1}], "pattern": ["x-o-", "|-x.."]}]}})");
    // The reference points into clip, so clip must stay alive while kick is used.
    const DrumInstrument& kick = std::get<MusicBody>(clip.body).drums->instruments.at(0);
    ASSERT_EQ(kick.hits.size(), 3u);
    EXPECT_DOUBLE_EQ(kick.hits[0].beat, 0.0);
    EXPECT_DOUBLE_EQ(kick.hits[1].beat, 1.0);
    // An 'o' is a softer hit than full velocity; it still counts as a hit, unlike '-' and '.',
    // which only take up time.
    EXPECT_FLOAT_EQ(kick.hits[1].velocity, 0.5f);
    EXPECT_DOUBLE_EQ(kick.hits[2].beat, 2.5);
    EXPECT_DOUBLE_EQ(kick.pattern_beats, 4.0);
}

}  // namespace
}  // namespace ga::audio
