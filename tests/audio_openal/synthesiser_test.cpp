// The synthesiser: right pitches, clean edges, deterministic output, and the
// loop-aware parts of music (wrapped tails, circular echo, drum steps).
#include "engine/audio_openal/synthesiser.hpp"
#include "engine/audio_openal/description_parser.hpp"
#include "signal_checks.hpp"

#include <gtest/gtest.h>

#include <span>
#include <string>

namespace ga::audio {
namespace {

using checks::rms;
using checks::zero_crossing_hz;

ClipDescription parse_ok(const std::string& json, const char* file = "test.json") {
    DescriptionResult result = parse_description(json, file);
    EXPECT_TRUE(result) << result.error;
    return result ? *result.description : ClipDescription{};
}

// Samples from `from` to `to` seconds.
std::span<const float> window(const ClipData& clip, double from, double to) {
    const auto a = static_cast<std::size_t>(from * clip.sample_rate);
    const auto b = std::min(clip.samples.size(), static_cast<std::size_t>(to * clip.sample_rate));
    return std::span<const float>(clip.samples).subspan(a, b - a);
}

std::string sine_layer(const std::string& freq, double duration) {
    return R"({"kind": "effect", "layers": [{"wave": "sine", "freq": )" + freq + R"(, "duration": )" +
           std::to_string(duration) + R"(, "envelope": {"sustain": 1}}]})";
}

class SinePitch : public ::testing::TestWithParam<double> {};

TEST_P(SinePitch, SoundsAtItsFrequency) {
    const double hz = GetParam();
    const ClipData clip = synthesise(parse_ok(sine_layer(std::to_string(hz), 0.5)));
    EXPECT_NEAR(zero_crossing_hz(window(clip, 0.05, 0.45), clip.sample_rate), hz, hz * 0.002);
}

INSTANTIATE_TEST_SUITE_P(Frequencies, SinePitch, ::testing::Values(55.0, 440.0, 3000.0));

TEST(Synthesiser, PitchSweepsMoveInOctavesPerSecond) {
    // 200 -> 800 Hz over 1 s: two octaves, so 400 Hz half-way (a linear sweep would give 500).
    const ClipData clip = synthesise(parse_ok(sine_layer("[[0, 200], [1, 800]]", 1.2)));
    EXPECT_NEAR(zero_crossing_hz(window(clip, 0.48, 0.52), clip.sample_rate), 400.0, 6.0);
    EXPECT_NEAR(zero_crossing_hz(window(clip, 1.02, 1.18), clip.sample_rate), 800.0, 4.0);
}

TEST(Synthesiser, SameDescriptionGivesIdenticalSamples) {
    const ClipDescription description = parse_ok(R"({"kind": "effect", "layers": [
        {"wave": "noise", "duration": 0.2, "filter": {"mode": "bandpass", "cutoff": [[0, 300], [0.2, 3000]]}},
        {"wave": "saw", "freq": 220, "detune": 9, "duration": 0.2, "vibrato": {"rate": 6, "depth": 0.5}}]})");
    const ClipData first = synthesise(description);
    const ClipData second = synthesise(description);
    EXPECT_EQ(first.samples, second.samples);
    EXPECT_GT(rms(first.samples), 0.05);
}

TEST(Synthesiser, NormalisesThePeakToTheLevel) {
    ClipDescription description = parse_ok(sine_layer("440", 0.2));
    description.level = 0.35f;
    EXPECT_FLOAT_EQ(checks::peak(synthesise(description).samples), 0.35f);
}

TEST(Synthesiser, ALoudnessIsReachedUnderTheLevel) {
    // Short plucks over silence: peak-normalised, this is far quieter than -12 dBFS.
    const std::string music = R"({"kind": "music", "tempo": 120, "bars": 2, "level": 0.9, %s
        "voices": [{"wave": "saw", "gate": 0.3, "envelope": {"attack": 0.001, "decay": 0.05, "sustain": 0.2},
                    "notes": "C4:1 -:1 E4:0.5 G4:0.5 -:1"}]})";
    const auto with = [&](const char* extra) {
        std::string text = music;
        text.replace(text.find("%s"), 2, extra);
        return synthesise(parse_ok(text)).samples;
    };
    const std::vector<float> plain = with("");
    const std::vector<float> mastered = with(R"("loudness": -12,)");
    EXPECT_LT(20.0 * std::log10(rms(plain)), -15.0);
    EXPECT_NEAR(20.0 * std::log10(rms(mastered)), -12.0, 0.05);
    EXPECT_LT(checks::peak(mastered), 0.9f);
    EXPECT_LT(std::fabs(mastered.front() - mastered.back()), 2.0 * checks::step_rms(mastered)) << "the loop seam";
}

TEST(Synthesiser, NotesRiseFromAndFallToSilence) {
    // A square wave jumps straight to full scale; only the envelope keeps its
    // first and last samples quiet.
    const ClipData clip = synthesise(parse_ok(R"({"kind": "effect", "layers": [
        {"wave": "square", "freq": 300, "duration": 0.1, "envelope": {"attack": 0, "sustain": 1, "release": 0}}]})"));
    ASSERT_GT(clip.samples.size(), 100u);
    EXPECT_LT(std::fabs(clip.samples.front()), 0.01f);
    EXPECT_LT(std::fabs(clip.samples.back()), 0.01f);
    EXPECT_LT(std::fabs(clip.samples[10]), 0.5f);  // still ramping up after 10 frames
}

TEST(Synthesiser, FilterModesKeepTheirOwnBand) {
    // White noise through each filter: the zero-crossing rate follows the band kept.
    auto crossings_per_second = [](const char* mode, int cutoff) {
        const ClipData clip = synthesise(parse_ok(std::string(R"({"kind": "effect", "layers": [{"wave": "noise",
            "duration": 0.5, "envelope": {"sustain": 1}, "filter": {"mode": ")") +
                                                  mode + R"(", "cutoff": )" + std::to_string(cutoff) + "}}]}"));
        int crossings = 0;
        for (std::size_t i = 1; i < clip.samples.size(); ++i) {
            crossings += (clip.samples[i - 1] < 0.0f) != (clip.samples[i] < 0.0f) ? 1 : 0;
        }
        return crossings / clip.length_seconds();
    };
    const float low = crossings_per_second("lowpass", 300);
    const float band = crossings_per_second("bandpass", 2000);
    const float high = crossings_per_second("highpass", 8000);
    EXPECT_LT(low, 1200.0f);
    EXPECT_GT(band, 2.0f * low);
    EXPECT_GT(high, 2.0f * band);
}

TEST(Synthesiser, MusicWrapsWhatRingsPastTheLoopOntoItsStart) {
    // One bar of 4 beats at 120 bpm (2 s); the only note is held through the
    // last beat and then releases for 0.4 s across the loop point. B4 is
    // mid-cycle at the loop point, so a missing tail would leave a step there.
    const ClipData clip = synthesise(parse_ok(R"({"kind": "music", "tempo": 120, "bars": 1, "voices": [
        {"wave": "sine", "gate": 1, "envelope": {"sustain": 1, "release": 0.4}, "notes": "-:3 B4:1"}]})"));
    ASSERT_EQ(clip.samples.size(), 88200u);
    EXPECT_GT(rms(window(clip, 0.0, 0.2)), 0.05);  // the wrapped release
    EXPECT_LT(rms(window(clip, 0.5, 1.4)), 1e-6);  // nothing until the note
    float largest_step = 0.0f;
    for (std::size_t i = 1; i < clip.samples.size(); ++i) {
        largest_step = std::max(largest_step, std::fabs(clip.samples[i] - clip.samples[i - 1]));
    }
    EXPECT_LE(std::fabs(clip.samples.front() - clip.samples.back()), largest_step);
}

TEST(Synthesiser, EchoRepeatsAroundTheLoop) {
    // A short blip on beat 0; a one-beat echo with feedback repeats it,
    // fainter each time, on beats 1, 2 and 3.
    const ClipData clip = synthesise(parse_ok(R"({"kind": "music", "tempo": 60, "bars": 1, "voices": [
        {"wave": "sine", "gate": 0.1, "envelope": {"sustain": 1, "release": 0.01}, "notes": "A4:1 -:3",
         "echo": {"delay": 1, "feedback": 0.5, "mix": 1}}]})"));
    const double blip = rms(window(clip, 0.0, 0.1));
    const double first_echo = rms(window(clip, 1.0, 1.1));
    const double third_echo = rms(window(clip, 3.0, 3.1));
    EXPECT_GT(first_echo, 0.2 * blip);
    EXPECT_LT(first_echo, blip);
    EXPECT_GT(third_echo, 0.0);
    EXPECT_LT(third_echo, first_echo);
    EXPECT_LT(rms(window(clip, 0.5, 0.9)), 1e-3 * blip);  // quiet between repeats
}

TEST(Synthesiser, DrumHitsLandOnTheirSteps) {
    const ClipData clip = synthesise(parse_ok(R"({"kind": "music", "tempo": 60, "bars": 1,
        "voices": [{"wave": "sine", "notes": "-:4"}],
        "drums": {"step": 1, "instruments": [{"layers": [{"wave": "noise", "duration": 0.05,
            "envelope": {"sustain": 1, "release": 0.01}}], "pattern": "--x-"}]}})"));
    EXPECT_GT(rms(window(clip, 2.0, 2.05)), 0.1);
    EXPECT_LT(rms(window(clip, 0.0, 1.9)), 1e-6);
    EXPECT_LT(rms(window(clip, 2.2, 4.0)), 1e-6);
}

}  // namespace
}  // namespace ga::audio
