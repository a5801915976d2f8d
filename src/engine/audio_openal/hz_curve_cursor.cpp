#include "engine/audio_openal/hz_curve_cursor.hpp"

#include <cmath>

namespace ga::audio {

HzCurveCursor::HzCurveCursor(const HzCurve& curve, int sample_rate, double scale)
    : curve_(curve), scale_(scale), sample_rate_(sample_rate), value_(curve.front().hz) {
    enter_segment();
}

void HzCurveCursor::enter_segment() {
    // Skip points already passed; the value restarts exactly at each point so
    // rounding in the running product cannot build up across segments.
    while (segment_ < curve_.size() &&
           std::llround(static_cast<double>(curve_[segment_].time) * sample_rate_) <= frame_) {
        value_ = curve_[segment_].hz;
        ++segment_;
    }
    if (segment_ >= curve_.size()) {
        ratio_ = 1.0;
        segment_end_ = -1;
        return;
    }
    const CurvePoint& to = curve_[segment_];
    segment_end_ = std::llround(static_cast<double>(to.time) * sample_rate_);
    const double steps = static_cast<double>(segment_end_ - frame_);
    ratio_ = segment_ == 0 ? 1.0 : std::pow(static_cast<double>(to.hz) / value_, 1.0 / steps);
}

}  // namespace ga::audio
