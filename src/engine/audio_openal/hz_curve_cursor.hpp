// Walks an HzCurve one sample at a time without a pow() per sample: inside a
// segment the value is multiplied by a constant ratio each step.
#pragma once

#include "engine/audio_openal/clip_description.hpp"

#include <cstddef>

namespace ga::audio {

class HzCurveCursor {
public:
    // `curve` must outlive the cursor and hold at least one point.
    HzCurveCursor(const HzCurve& curve, int sample_rate, double scale = 1.0);

    // The value at the current sample, then moves on by one sample.
    double next();

private:
    void enter_segment();

    const HzCurve& curve_;
    double scale_;
    double sample_rate_;
    long long frame_ = 0;
    std::size_t segment_ = 0;    // index of the point the current segment ends at
    long long segment_end_ = 0;  // first frame past the current segment
    double value_;
    double ratio_ = 1.0;
};

// Defined here so the per-sample loop can inline it.
inline double HzCurveCursor::next() {
    const double out = value_ * scale_;
    ++frame_;
    value_ *= ratio_;
    if (segment_end_ >= 0 && frame_ >= segment_end_) {
        enter_segment();
    }
    return out;
}

}  // namespace ga::audio
