// A cheap clock for timing phases of a few microseconds: the CPU's time-stamp
// counter (one read costs about 10 ns, a steady_clock read about 30 ns in
// this VM) where the CPU has a constant-rate one, steady_clock elsewhere.
// Ticks become seconds through a rate measured once against steady_clock.
#pragma once

#include <chrono>
#include <cstdint>

#if defined(__x86_64__)
#include <x86intrin.h>
#endif

namespace ga::bench {

class TickClock {
public:
    using Ticks = std::uint64_t;

    // Measures the tick rate over `calibration` of busy waiting.
    explicit TickClock(std::chrono::milliseconds calibration = std::chrono::milliseconds(20)) {
        const auto c0 = std::chrono::steady_clock::now();
        const Ticks t0 = now();
        while (std::chrono::steady_clock::now() - c0 < calibration) {}
        const Ticks t1 = now();
        const auto c1 = std::chrono::steady_clock::now();
        seconds_per_tick_ = std::chrono::duration<double>(c1 - c0).count() / static_cast<double>(t1 - t0);
    }

    static Ticks now() {
#if defined(__x86_64__)
        return __rdtsc();
#else
        return static_cast<Ticks>(std::chrono::steady_clock::now().time_since_epoch().count());
#endif
    }
    double seconds(Ticks from, Ticks to) const { return static_cast<double>(to - from) * seconds_per_tick_; }

private:
    double seconds_per_tick_ = 0.0;
};

}  // namespace ga::bench
