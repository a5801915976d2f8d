// Mastering: the soft clipper's curve, and reaching a loudness under a ceiling.
#include "engine/audio_openal/mastering.hpp"
#include "signal_checks.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace ga::audio {
namespace {

double dbfs(double amplitude) { return 20.0 * std::log10(amplitude); }

TEST(SoftClip, LeavesQuietSamplesAloneAndNeverReachesTheCeiling) {
    constexpr float kCeiling = 0.9f;
    std::vector<float> ramp;
    for (int i = -3000; i <= 3000; ++i) ramp.push_back(static_cast<float>(i) / 1000.0f);  // -3 to 3
    std::vector<float> out = ramp;
    soft_clip(out, kCeiling);
    for (std::size_t i = 0; i < ramp.size(); ++i) {
        const float in = ramp[i];
        if (std::fabs(in) <= kClipKnee * kCeiling) {
            EXPECT_EQ(out[i], in) << "below the knee: untouched";
        } else {
            EXPECT_LT(std::fabs(out[i]), kCeiling) << in;
            EXPECT_LE(std::fabs(out[i]), std::fabs(in)) << in;
        }
        EXPECT_EQ(std::signbit(out[i]), std::signbit(in)) << in;
        if (i > 0) {
            EXPECT_GE(out[i], out[i - 1]) << "louder in, never quieter out, at " << in;
        }
    }
    // No kink at the knee: just above it the curve still rises with slope 1.
    std::vector<float> near_knee{static_cast<float>(kClipKnee * kCeiling) + 0.001f};
    soft_clip(near_knee, kCeiling);
    EXPECT_NEAR(near_knee[0], kClipKnee * kCeiling + 0.001, 1e-5);
}

// A crest-heavy signal: a quiet tone with a loud blip every tenth of a second.
std::vector<float> spiky() {
    std::vector<float> s = checks::sine_clip(220.0, 2.0, 44100, 0.05f).samples;
    for (std::size_t i = 0; i < s.size(); i += 4410) s[i] = 0.9f;
    return s;
}

TEST(MasterLoudness, ReachesTheRmsWithNoPeakAtTheCeiling) {
    std::vector<float> s = spiky();
    master_loudness(s, 0.95f, -12.0);
    EXPECT_NEAR(dbfs(checks::rms(s)), -12.0, kLoudnessToleranceDb);
    EXPECT_LT(checks::peak(s), 0.95f);
}

TEST(MasterLoudness, TurnsALouderClipDownAndLeavesSilenceSilent) {
    std::vector<float> loud = checks::sine_clip(220.0, 1.0, 44100, 0.9f).samples;
    master_loudness(loud, 0.95f, -20.0);
    EXPECT_NEAR(dbfs(checks::rms(loud)), -20.0, kLoudnessToleranceDb);
    std::vector<float> silence(1000, 0.0f);
    master_loudness(silence, 0.95f, -12.0);
    EXPECT_EQ(checks::peak(silence), 0.0f);
}

TEST(MasterLoudness, AnUnreachableLoudnessStopsAtTheCeilingNotAbove) {
    // Louder than a square wave at the ceiling: cannot be had without crossing it.
    std::vector<float> s = spiky();
    master_loudness(s, 0.5f, -3.0);
    EXPECT_LT(checks::peak(s), 0.5f);
    EXPECT_LT(dbfs(checks::rms(s)), dbfs(0.5));
}

}  // namespace
}  // namespace ga::audio
