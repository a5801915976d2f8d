// The library: lengths at once, samples later (on demand or from its worker),
// broken files reported and skipped, safe from several threads.
#include "engine/audio_openal/clip_library.hpp"
#include "engine/audio_openal/description_parser.hpp"
#include "engine/audio_openal/synthesiser.hpp"
#include "support/kept_log.hpp"

#include <gtest/gtest.h>

#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <thread>

namespace ga::audio {
namespace {

namespace fs = std::filesystem;

// A folder of descriptions of our own, removed afterwards.
class ClipFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id separates test programs running at the same time, and the counter
        // separates fixtures within one process.
        static std::atomic<int> counter{0};
        folder_ = fs::temp_directory_path() /
                  ("ga_clip_library_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        fs::create_directories(folder_);
        write("beep.json", R"({"kind": "effect", "layers": [{"wave": "sine", "freq": 880, "duration": 0.2}]})");
        write("hum.json", R"({"kind": "effect", "layers": [{"wave": "saw", "freq": 110, "duration": 0.5}]})");
        // One bar at 120 beats a minute: the notes last 1 + 1 + 2 = 4 beats of half a second, so 2
        // seconds.
        write("loop.json", R"({"kind": "music", "tempo": 120, "bars": 1,
            "voices": [{"wave": "triangle", "notes": "C4:1 E4:1 G4:2"}]})");
        write("readme.txt", "not a description");
    }
    // Each library is a local of its test body, so it is destroyed before its folder is removed.
    void TearDown() override { fs::remove_all(folder_); }

    // The temporary stream closes at the end of the statement, so the text is on disk before a
    // library reads the folder.
    void write(const std::string& name, const std::string& text) { std::ofstream(folder_ / name) << text; }

    fs::path folder_;
    test::KeptLog log_;
};

TEST_F(ClipFolder, KnowsNamesAndLengthsBeforeSynthesising) {
    ClipLibrary library(folder_, log_, Synthesis::on_demand);
    // The text file is passed over without an error; the log is checked to be empty below.
    EXPECT_EQ(library.names(), (std::vector<std::string>{"beep", "hum", "loop"}));
    EXPECT_FLOAT_EQ(*library.length_seconds("beep"), 0.25f);  // 0.2 held + 0.05 release
    EXPECT_FLOAT_EQ(*library.length_seconds("loop"), 2.0f);
    // Asking for a length must not trigger the synthesis.
    EXPECT_FALSE(library.is_ready("beep"));
    EXPECT_TRUE(log_.lines.empty());
}

TEST_F(ClipFolder, BrokenFilesAreLoggedOnceEachAndTheRestLoad) {
    // Valid JSON with a misspelt field, so it gets past the JSON parser and is refused by the
    // description's own checks. The next file is cut short and fails earlier.
    write("typo.json", R"({"kind": "effect", "lenght": 1, "layers": [{"wave": "noise", "duration": 1}]})");
    write("garbled.json", R"({"kind": )");
    ClipLibrary library(folder_, log_, Synthesis::on_demand);
    EXPECT_EQ(library.names(), (std::vector<std::string>{"beep", "hum", "loop"}));
    // The reports come in name order, garbled before typo, although typo was written first.
    ASSERT_EQ(log_.lines.size(), 2u);
    EXPECT_EQ(library.errors().size(), 2u);
    // The tail of this message is the JSON library's own wording, so a change there shows up here.
    // The input has nine characters, hence the error at column 10.
    EXPECT_EQ(log_.lines[0], "audio: " + (folder_ / "garbled.json").string() +
                                 ": not valid JSON: parse error at line 1, column 10: syntax error while parsing "
                                 "value - unexpected end of input; expected '[', '{', or a literal");
    EXPECT_EQ(log_.lines[1], "audio: " + (folder_ / "typo.json").string() + ": lenght: unknown field");
}

TEST_F(ClipFolder, MissingFolderIsOneError) {
    ClipLibrary library(folder_ / "nope", log_);
    EXPECT_TRUE(library.names().empty());
    ASSERT_EQ(log_.lines.size(), 1u);
    EXPECT_NE(log_.lines[0].find("cannot read the clip folder"), std::string::npos) << log_.lines[0];
}

TEST_F(ClipFolder, GetSynthesisesOnceAndKeepsTheClip) {
    ClipLibrary library(folder_, log_, Synthesis::on_demand);
    const ClipData* first = library.get("hum");
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(library.is_ready("hum"));
    EXPECT_FALSE(library.is_ready("beep"));
    // The same address, not just equal samples: callers may compare and keep the pointer while the
    // library lives.
    EXPECT_EQ(library.get("hum"), first);
    EXPECT_EQ(first->name, "hum");
    // Compared exactly, so the length worked out from the description and the one counted from the
    // samples must round alike.
    EXPECT_EQ(first->length_seconds(), *library.length_seconds("hum"));
}

TEST_F(ClipFolder, UnknownNamesGiveNothing) {
    ClipLibrary library(folder_, log_, Synthesis::on_demand);
    EXPECT_FALSE(library.contains("roar"));
    EXPECT_EQ(library.get("roar"), nullptr);
    EXPECT_FALSE(library.length_seconds("roar").has_value());
    EXPECT_FALSE(library.is_ready("roar"));
    // Nothing to check afterwards; an unknown name simply has to be accepted.
    library.prefer("roar");
}

TEST_F(ClipFolder, WorkerSamplesMatchSynthesisOnThisThread) {
    ClipLibrary library(folder_, log_, Synthesis::background);
    library.prefer("loop");
    // Blocks until the worker has finished every clip, so the readiness checks below cannot race
    // with it.
    library.wait_all();
    for (const std::string& name : library.names()) {
        EXPECT_TRUE(library.is_ready(name)) << name;
        const DescriptionResult here = load_description(folder_ / (name + ".json"));
        ASSERT_TRUE(here) << here.error;
        // Samples are compared for exact equality, so synthesis must not depend on the thread it
        // runs on.
        EXPECT_EQ(library.get(name)->samples, synthesise(*here.description).samples) << name;
    }
}

// Without a thread, updates synthesise a slice at a time: a wanted clip is
// ready no later than any other, a get() of a clip half done finishes that
// work rather than starting over, and every clip ends up with the samples a
// whole synthesis gives.
TEST_F(ClipFolder, PerFrameSynthesisGoesWantedFirstAndGivesTheWholeSynthesis) {
    ClipLibrary library(folder_, log_, Synthesis::per_frame);
    ClipLibrary whole(folder_, log_, Synthesis::on_demand);
    const auto ready = [&] {
        std::vector<std::string> out;
        for (const std::string& name : library.names())
            if (library.is_ready(name)) out.push_back(name);
        return out;
    };
    EXPECT_TRUE(ready().empty());
    library.want(*library.find("loop"));
    int updates = 0;
    // The cap turns a synthesis that never finishes into a failed assertion instead of a hang. The
    // count carries on into the second loop, whose limit of 2000 is for both together.
    while (ready().empty() && updates < 1000) {
        library.update();
        ++updates;
    }
    ASSERT_FALSE(ready().empty());
    // "loop" is last by name, so plain name order would have had another clip ready first.
    EXPECT_TRUE(library.is_ready("loop"));
    // get() must return a finished clip without waiting for further updates.
    ASSERT_NE(library.get("hum"), nullptr);
    while (ready().size() < 3 && updates < 2000) {
        library.update();
        ++updates;
    }
    for (const std::string& name : library.names()) {
        EXPECT_EQ(library.get(name)->samples, whole.get(name)->samples) << name;
    }
}

// A job stopped anywhere and finished by take(), or stepped to its end,
// gives the same samples; the clip with a loudness goes through the sliced
// mastering.
TEST_F(ClipFolder, ASynthesisJobStoppedAnywhereFinishesTheSame) {
    write("loud.json", R"({"kind": "music", "tempo": 120, "bars": 1, "loudness": -14,
        "voices": [{"wave": "saw", "notes": "C3:1 G3:1 C4:2"}]})");
    for (const char* name : {"loop", "loud", "beep"}) {
        const DescriptionResult d = load_description(folder_ / (std::string(name) + ".json"));
        ASSERT_TRUE(d) << d.error;
        const ClipData expected = synthesise(*d.description);
        int steps = 0;
        // A throwaway job run to its end, only to count its steps.
        for (SynthesisJob job(*d.description); !job.done(); job.step()) ++steps;
        // The stops cover an untouched job, the first step, the middle, one short of the end and a
        // finished job. With 9 steps they are 0, 1, 4, 8 and 9.
        for (const int stop : {0, 1, steps / 2, steps - 1, steps}) {
            SynthesisJob job(*d.description);
            for (int i = 0; i < stop; ++i) job.step();
            EXPECT_EQ(job.take().samples, expected.samples) << name << " stopped after " << stop << " of " << steps;
        }
    }
}

TEST_F(ClipFolder, ThreadsAskingAtOnceGetTheSameClip) {
    ClipLibrary library(folder_, log_, Synthesis::background);
    constexpr int kThreads = 4;
    // Thread t keeps clip c at t * 3 + c, so thread 2's "beep" is at 8. The vector has its full
    // size beforehand, so threads write separate slots without a lock.
    std::vector<const ClipData*> got(kThreads * 3, nullptr);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        // t is captured by value because the loop goes on changing it while the thread runs.
        threads.emplace_back([&, t] {
            got[static_cast<std::size_t>(t * 3 + 0)] = library.get("loop");
            got[static_cast<std::size_t>(t * 3 + 1)] = library.get("hum");
            got[static_cast<std::size_t>(t * 3 + 2)] = library.get("beep");
        });
    }
    // Joining comes before any read of the results, which the threads fill through a reference.
    for (std::thread& thread : threads) {
        thread.join();
    }
    for (int t = 0; t < kThreads; ++t) {
        for (int c = 0; c < 3; ++c) {
            // Every thread is compared with thread 0. The null check beside it is needed because
            // equal null pointers would pass this one.
            EXPECT_EQ(got[static_cast<std::size_t>(t * 3 + c)], got[static_cast<std::size_t>(c)]);
            EXPECT_NE(got[static_cast<std::size_t>(t * 3 + c)], nullptr);
        }
    }
}

TEST(ClipLibraryLifetime, DestroyingWhileTheWorkerRunsIsSafe) {
    test::KeptLog log;
    for (int i = 0; i < 3; ++i) {
        // Destroyed at the end of each pass, right after construction, with no wait for the
        // worker. The log is declared outside the loop so that it outlives every library.
        ClipLibrary library(GA_SOURCE_DIR "/assets/audio", log, Synthesis::background);
    }
    // Refused descriptions are logged, so this also requires every description in the game's own
    // audio folder to load.
    EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace ga::audio
