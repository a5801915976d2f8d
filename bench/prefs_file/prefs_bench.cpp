// What the preference store costs a frame: reads and unchanged writes are
// on the hot path and should be a few nanoseconds; a changed value costs a
// whole atomic file replace (two fsyncs), paid at most once per frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <stdexcept>
#include <string>

#include "engine/prefs_file/file_prefs_store.hpp"
#include "engine/prefs_file/memory_prefs.hpp"

namespace {

class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "ga-prefs-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

// A store about the size the game keeps: a few dozen counters and texts.
void fill_typical(ga::Prefs& p) {
    for (int i = 0; i < 48; ++i) p.set_int("Counter" + std::to_string(i), i);
    for (int i = 0; i < 16; ++i) p.set_string("Text" + std::to_string(i), std::string(64, 'a'));
    p.set_int("CoinsTotal", 1000);
}

void BM_SetIntChangedThenFlush(benchmark::State& state) {
    ScratchDir dir;
    ga::NullLog log;
    ga::FilePrefsStore store(dir.path(), log);
    fill_typical(store);
    store.flush();
    std::int32_t coins = 0;
    for (auto _ : state) {
        store.set_int("CoinsTotal", ++coins);
        store.flush();
    }
    state.counters["replaces"] = static_cast<double>(store.file_replacements());
}
BENCHMARK(BM_SetIntChangedThenFlush)->Unit(benchmark::kMicrosecond);

void BM_SetIntUnchanged(benchmark::State& state) {
    ScratchDir dir;
    ga::NullLog log;
    ga::FilePrefsStore store(dir.path(), log);
    fill_typical(store);
    store.flush();
    for (auto _ : state) {
        store.set_int("CoinsTotal", 1000);
        benchmark::ClobberMemory();
    }
    if (store.has_unsaved_changes()) state.SkipWithError("an unchanged write marked the store dirty");
}
BENCHMARK(BM_SetIntUnchanged);

void BM_FlushWithNothingChanged(benchmark::State& state) {
    ScratchDir dir;
    ga::NullLog log;
    ga::FilePrefsStore store(dir.path(), log);
    fill_typical(store);
    store.flush();
    for (auto _ : state) {
        store.flush();
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_FlushWithNothingChanged);

void BM_GetInt(benchmark::State& state) {
    ScratchDir dir;
    ga::NullLog log;
    ga::FilePrefsStore store(dir.path(), log);
    fill_typical(store);
    for (auto _ : state) benchmark::DoNotOptimize(store.get_int("CoinsTotal"));
}
BENCHMARK(BM_GetInt);

void BM_GetIntAbsentKey(benchmark::State& state) {
    ga::MemoryPrefs prefs;
    fill_typical(prefs);
    for (auto _ : state) benchmark::DoNotOptimize(prefs.get_int("NotThere", 7));
}
BENCHMARK(BM_GetIntAbsentKey);

// Start-up: loading a typical store plus one 100 KB text from disk.
void BM_OpenStore(benchmark::State& state) {
    ScratchDir dir;
    ga::NullLog log;
    {
        ga::FilePrefsStore store(dir.path(), log);
        fill_typical(store);
        store.set_string("Big", std::string(100 * 1024, 'b'));
    }
    for (auto _ : state) {
        ga::FilePrefsStore store(dir.path(), log);
        benchmark::DoNotOptimize(store.get_int("CoinsTotal"));
    }
}
BENCHMARK(BM_OpenStore)->Unit(benchmark::kMicrosecond);

}  // namespace
