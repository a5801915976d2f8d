// The crowd step's turn test for an agent, without its arc cosine most of
// the time: may the agent take the heading it wants at once this frame,
// i.e. is 2 acos(min(1, cos_half)) in degrees at most max_turn_deg (single
// precision, as written out in exact_angle_deg)? For cosines well inside
// the limit the answer follows from a threshold cosine worked out once per
// limit; only near the limit, where the last bits of acosf decide, is the
// angle computed. The answer is always that of the exact test.
#pragma once

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace ga {

class TurnLimit {
public:
    // The angle the exact test compares, degrees.
    static float exact_angle_deg(float cos_half) { return 2.0f * std::acos(std::min(1.0f, cos_half)) * kDegPerRad; }

    // True when exact_angle_deg(cos_half) <= max_turn_deg is sure without
    // computing it; false means "compute it". Keeps the threshold of the last limit asked about.
    bool surely_within(float cos_half, float max_turn_deg) {
        if (std::bit_cast<std::uint32_t>(max_turn_deg) != limit_bits_) set_limit(max_turn_deg);
        return std::min(1.0f, cos_half) >= threshold_;
    }

private:
    static constexpr float kDegPerRad = 57.29578f;

    void set_limit(float max_turn_deg) {
        limit_bits_ = std::bit_cast<std::uint32_t>(max_turn_deg);
        // Cosines at or above the threshold have true angles of at most 90 % of
        // the limit; acosf and two roundings cannot add 10 %. A limit that is
        // not positive (or not a number) is never sure.
        threshold_ = 2.0f;
        if (!(max_turn_deg > 0.0f)) return;
        const double half_rad = 0.9 * static_cast<double>(max_turn_deg) / (2.0 * static_cast<double>(kDegPerRad));
        if (half_rad >= std::numbers::pi) {
            threshold_ = -2.0f;  // every angle (at most 360 degrees) is within
            return;
        }
        const double c = std::cos(half_rad);
        float t = static_cast<float>(c);
        if (static_cast<double>(t) < c) t = std::nextafter(t, 2.0f);  // never below the double threshold
        threshold_ = t;
    }

    std::uint32_t limit_bits_ = 0x7fc00001u;  // a NaN no limit matches at first
    float threshold_ = 2.0f;
};

}  // namespace ga
