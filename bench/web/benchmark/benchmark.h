// The part of Google Benchmark our benchmark programs use, for the web
// build, which has no wasm build of the library: a State to loop on with
// counters, registration through BENCHMARK / BENCHMARK_CAPTURE, and a main
// (benchmark_main.cpp) that runs each benchmark for about a second and
// prints the time per iteration in the library's own layout.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>

namespace benchmark {

class State {
public:
    explicit State(std::int64_t iterations) : max_(iterations) {}

    // What `for (auto _ : state)` names: nothing to use.
    struct [[maybe_unused]] Value {};
    struct Iterator {
        State* state;
        std::int64_t left;
        bool operator!=(const Iterator& end) const {
            (void)end;
            return left != 0;
        }
        Iterator& operator++() {
            --left;
            return *this;
        }
        Value operator*() const { return {}; }
    };
    Iterator begin() { return {this, max_}; }
    Iterator end() { return {this, 0}; }

    std::int64_t iterations() const { return max_; }
    std::map<std::string, double> counters;

private:
    std::int64_t max_;
};

template <class T>
inline void DoNotOptimize(T&& value) {
    asm volatile("" : : "r,m"(value) : "memory");
}

namespace internal {

int add(std::string name, std::function<void(State&)> run);

}  // namespace internal
}  // namespace benchmark

#define GA_BENCH_JOIN2(a, b) a##b
#define GA_BENCH_JOIN(a, b) GA_BENCH_JOIN2(a, b)
#define BENCHMARK_CAPTURE(func, test_case_name, ...)                 \
    static const int GA_BENCH_JOIN(ga_bench_registered_, __LINE__) = \
        ::benchmark::internal::add(#func "/" #test_case_name, [](::benchmark::State& st) { func(st, __VA_ARGS__); })
#define BENCHMARK(func) \
    static const int GA_BENCH_JOIN(ga_bench_registered_, __LINE__) = ::benchmark::internal::add(#func, &func)
