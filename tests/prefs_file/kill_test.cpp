// A player can kill the game at any instant. Here a child process saves
// generation after generation as fast as it can and is SIGKILLed at a random
// moment; the store it leaves must always be one complete generation, never
// damaged, never older than one seen before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <thread>

#include "engine/prefs_file/file_prefs_store.hpp"
#include "prefs_test_support.hpp"

namespace ga {
namespace {

constexpr int kIterations = 200;
constexpr int kMaxKillDelayMicroseconds = 3000;
constexpr std::size_t kBigTextBytes = 48 * 1024;

// Content that differs in every byte position from one generation to the
// next, so a file mixing two generations cannot pass for either.
std::string big_text_for(std::int32_t gen) {
    std::string s(kBigTextBytes, '\0');
    std::uint32_t x = static_cast<std::uint32_t>(gen) * 2654435761u + 1u;
    for (char& c : s) {
        x = x * 1664525u + 1013904223u;
        c = static_cast<char>(1 + (x >> 24) % 255);
    }
    return s;
}

void write_generation(Prefs& p, std::int32_t gen) {
    p.set_int("Gen", gen);
    p.set_string("Big", big_text_for(gen));
    p.set_int("CoinsTotal", gen * 3);
    p.set_int("Negated", -gen);
    p.set_string("Label", "generation " + std::to_string(gen));
}

// Empty when `p` holds exactly one generation's keys, else what is wrong.
std::string check_generation(const Prefs& p) {
    const std::int32_t gen = p.get_int("Gen", 0);
    const char* keys[] = {"Gen", "Big", "CoinsTotal", "Negated", "Label"};
    if (p.kind_of("Gen") == Prefs::Kind::absent) {
        for (const char* key : keys) {
            if (p.kind_of(key) != Prefs::Kind::absent) return std::string("no Gen but ") + key;
        }
        return {};
    }
    if (p.get_int("CoinsTotal", -1) != gen * 3) return "CoinsTotal from another generation";
    if (p.get_int("Negated", 1) != -gen) return "Negated from another generation";
    if (p.get_string("Label") != "generation " + std::to_string(gen)) return "Label from another generation";
    if (p.get_string("Big") != big_text_for(gen)) return "Big text from another generation";
    return {};
}

[[noreturn]] void run_writer(const std::filesystem::path& dir, int ready_fd) {
    NullLog log;
    FilePrefsStore store(dir, log);
    std::int32_t gen = store.get_int("Gen", 0);
    const char go = 'g';
    if (::write(ready_fd, &go, 1) != 1) ::_exit(2);
    ::close(ready_fd);
    for (;;) {
        write_generation(store, ++gen);
        store.flush();
    }
}

TEST(PrefsKill, StoreIsAlwaysOneCompleteGenerationAfterSigkill) {
    prefs_test::TempDir dir;
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> delay_us(0, kMaxKillDelayMicroseconds);
    SCOPED_TRACE("seed " + std::to_string(seed));

    std::int32_t last_seen = 0;
    int iterations_that_advanced = 0;
    for (int i = 0; i < kIterations; ++i) {
        int ready[2];
        ASSERT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(ready[0]);
            run_writer(dir.path(), ready[1]);
        }
        ::close(ready[1]);
        char go = 0;
        const bool started = ::read(ready[0], &go, 1) == 1;
        ::close(ready[0]);
        // Wait only once the child has loaded the store, so the random delay
        // lands among its saves rather than in its start-up.
        if (started) std::this_thread::sleep_for(std::chrono::microseconds(delay_us(rng)));
        ::kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(started) << "the writer died before loading the store, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own: " << status;

        prefs_test::CapturingLog log;
        const FilePrefsStore store(dir.path(), log);
        ASSERT_TRUE(log.lines.empty()) << "iteration " << i << ": " << log.lines.front();
        const std::string problem = check_generation(store);
        ASSERT_TRUE(problem.empty()) << "iteration " << i << ": " << problem;
        const std::int32_t gen = store.get_int("Gen", 0);
        ASSERT_GE(gen, last_seen) << "iteration " << i << ": the store went back in time";
        if (gen > last_seen) ++iterations_that_advanced;
        last_seen = gen;
    }
    // Guards the test itself: if no child ever finished a save, it proved nothing.
    EXPECT_GT(iterations_that_advanced, kIterations / 10) << "saves completed in too few iterations";
    std::printf("[          ] %d of %d kills came after new saves; last generation %d\n", iterations_that_advanced,
                kIterations, last_seen);
}

}  // namespace
}  // namespace ga
