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
#include "support/kept_log.hpp"

namespace ga {
namespace {

constexpr int kIterations = 200;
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

// The child: loads the store, then saves one generation after another,
// sending a byte on `report_fd` once at start and once after every save
// that flush() has completed.
[[noreturn]] void run_writer(const std::filesystem::path& dir, int report_fd) {
    NullLog log;
    FilePrefsStore store(dir, log);
    std::int32_t gen = store.get_int("Gen", 0);
    const char tick = 't';
    for (;;) {
        if (::write(report_fd, &tick, 1) != 1) ::_exit(2);
        write_generation(store, ++gen);
        store.flush();
    }
}

// Blocks for the child's next byte; false when it has gone.
bool next_report(int fd) {
    char c = 0;
    return ::read(fd, &c, 1) == 1;
}

TEST(PrefsKill, StoreIsAlwaysOneCompleteGenerationAfterSigkill) {
    using Clock = std::chrono::steady_clock;
    prefs_test::TempDir dir;
    const unsigned seed = std::random_device{}();
    std::mt19937 rng(seed);
    SCOPED_TRACE("seed " + std::to_string(seed));

    // How long one save takes here (debug, sanitizers and slow disks differ
    // a lot); the kill delay is drawn over a bit more than that, so kills
    // land in every phase of a save: writing, syncing, renaming.
    double save_us = 2000.0;
    std::int32_t last_seen = 0;
    int saves_confirmed = 0;
    for (int i = 0; i < kIterations; ++i) {
        int reports[2];
        ASSERT_EQ(::pipe2(reports, O_CLOEXEC), 0);
        std::fflush(stdout);
        std::fflush(stderr);
        const pid_t pid = ::fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            ::close(reports[0]);
            run_writer(dir.path(), reports[1]);
        }
        ::close(reports[1]);

        bool alive = next_report(reports[0]);  // loaded the store
        // Let 0, 1 or 2 saves finish first; those must then be on disk.
        const int wait_for = std::uniform_int_distribution<int>(0, 2)(rng);
        int confirmed = 0;
        auto mark = Clock::now();
        while (alive && confirmed < wait_for) {
            alive = next_report(reports[0]);
            if (!alive) break;
            ++confirmed;
            const auto now = Clock::now();
            save_us = 0.8 * save_us + 0.2 * std::chrono::duration<double, std::micro>(now - mark).count();
            mark = now;
        }
        if (alive) {
            std::uniform_real_distribution<double> delay_us(0.0, 1.5 * save_us);
            std::this_thread::sleep_for(std::chrono::duration<double, std::micro>(delay_us(rng)));
        }
        ::kill(pid, SIGKILL);
        ::close(reports[0]);
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        ASSERT_TRUE(alive) << "iteration " << i << ": the writer died on its own, status " << status;
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the writer stopped on its own: " << status;

        test::KeptLog log;
        const FilePrefsStore store(dir.path(), log);
        ASSERT_TRUE(log.lines.empty()) << "iteration " << i << ": " << log.lines.front();
        const std::string problem = check_generation(store);
        ASSERT_TRUE(problem.empty()) << "iteration " << i << ": " << problem;
        const std::int32_t gen = store.get_int("Gen", 0);
        ASSERT_GE(gen, last_seen + confirmed)
            << "iteration " << i << ": lost a save that had completed, or went back in time";
        saves_confirmed += confirmed;
        last_seen = gen;
    }
    std::printf("[          ] %d saves confirmed before kills; last generation %d; one save takes ~%.0f us\n",
                saves_confirmed, last_seen, save_us);
}

}  // namespace
}  // namespace ga
