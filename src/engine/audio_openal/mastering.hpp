// Mastering a synthesised clip to a loudness: the RMS over the whole clip,
// with no sample above a ceiling.
//
// Synthesised music has a high crest factor (peak to RMS, about 15 dB for
// the game's loops: drum hits and note attacks over sparse voices), so
// normalising its peaks alone leaves it quiet next to the effects. Here the
// clip gets gain, and a soft clipper rounds off what would rise above the
// ceiling: linear up to kClipKnee x ceiling, then a tanh curve that
// approaches the ceiling and never reaches it. The clipper works sample by
// sample with no memory, so a loop's seam stays exactly as clean as it was.
//
// The gain is searched: clipping lowers the RMS below what plain gain would
// give, so each step multiplies the gain by target / reached, approaching
// from below; the search stops within kLoudnessToleranceDb, at
// kMaxMakeUpDb of gain, or after kMaxSearchSteps. Each step is one pass
// over the clip; the game's loops take three or four, which adds 15 to 25 ms
// to a music's synthesis (bench/audio_openal, BM_Synthesise against
// BM_SynthesiseUnmastered).
#pragma once

#include <cstddef>
#include <span>
#include <vector>

namespace ga::audio {

inline constexpr double kClipKnee = 0.6;
inline constexpr double kLoudnessToleranceDb = 0.02;
inline constexpr double kMaxMakeUpDb = 30.0;
inline constexpr int kMaxSearchSteps = 16;

// Rounds off every sample above kClipKnee x ceiling (ceiling > 0); none
// comes out at or above the ceiling.
void soft_clip(std::span<float> samples, float ceiling);

// Gain and soft clipping until the RMS is `rms_dbfs` (dB relative to full
// scale 1.0); silence stays silence, and a clip already louder is turned down.
void master_loudness(std::vector<float>& samples, float ceiling, double rms_dbfs);

// master_loudness a slice at a time, for a thread that must not stall: each
// step() takes at most `max_samples` samples of one pass further (the
// measuring pass, then each search step's). The result is master_loudness's,
// bit for bit. `samples` must outlive it and not change size meanwhile.
class LoudnessMastering {
public:
    LoudnessMastering(std::vector<float>& samples, float ceiling, double rms_dbfs);
    bool done() const { return phase_ == Phase::done; }
    void step(std::size_t max_samples);

private:
    enum class Phase { measure, search, done };
    std::vector<float>& samples_;
    const float ceiling_;
    const double rms_dbfs_;
    Phase phase_ = Phase::measure;
    std::size_t at_ = 0;  // where the pass has got to
    double sum_ = 0.0;    // of squares, so far in this pass
    std::vector<float> source_;
    double target_ = 0.0, max_gain_ = 0.0, gain_ = 0.0;
    int search_step_ = 0;
};

}  // namespace ga::audio
