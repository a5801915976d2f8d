// Every clip of the game by asset name, with synthesis kept off the start-up path.
//
// Constructing a library only parses the descriptions (a few milliseconds for
// the whole folder), so names and lengths are known at once. The samples are
// synthesised afterwards:
//   Synthesis::background  one worker thread works through the clips,
//                          shortest first (every effect is ready within a few
//                          milliseconds, then the music), starting at
//                          construction; prefer() moves a clip to the front
//                          (of either queue);
//   Synthesis::per_frame   as background, but without a thread (the web
//                          build): each update() works through the same
//                          queue on the calling thread for kSliceBudget,
//                          a SynthesisJob step at a time (a clip put first
//                          by prefer() is worked on next; one left half done
//                          carries on later);
//   Synthesis::on_demand   nothing runs until a clip is asked for.
// get() returns a clip's samples, and is the one call that can wait: if the
// clip is not synthesised yet it is synthesised right there on the calling
// thread (or, when the worker is already on it, waited for). That costs at
// most one clip's synthesis (see bench/audio_openal for figures); call
// is_ready() first where a frame must not stall.
//
// As a ClipStore, the library hands out each clip at once (find()) and says
// when its samples are ready (is_ready()); a SynthesisGate waits on that.
//
// Thread safety: every member may be called from any thread. Clips returned
// by get() stay valid and unchanged for the library's lifetime. The
// destructor lets the worker finish the clip it is on (bounded by one clip's
// synthesis) and joins it.
#pragma once

#include "engine/audio_openal/clip_data.hpp"
#include "engine/audio_openal/clip_description.hpp"
#include "engine/audio_openal/clip_store.hpp"
#include "engine/audio_openal/synthesiser.hpp"

#include "platform/log.hpp"

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace ga::audio {

enum class Synthesis { background, per_frame, on_demand };

class ClipLibrary final : public ClipStore {
public:
    // Reads every "*.json" in `folder`. Each broken description is logged as
    // one line ("audio: <file>: <field>: <problem>"), kept in errors() and
    // left out; the others load. A missing folder is one error too.
    ClipLibrary(const std::filesystem::path& folder, Log& log, Synthesis when = Synthesis::background);
    // From descriptions parsed elsewhere (tools, tests). Names must be unique;
    // a later duplicate is dropped.
    explicit ClipLibrary(std::vector<ClipDescription> descriptions, Synthesis when = Synthesis::background);
    ~ClipLibrary() override;

    ClipLibrary(const ClipLibrary&) = delete;
    ClipLibrary& operator=(const ClipLibrary&) = delete;

    bool contains(std::string_view name) const;
    std::vector<std::string> names() const;  // sorted
    // Seconds, from the description alone; nullopt for an unknown name.
    std::optional<float> length_seconds(std::string_view name) const;
    const ClipDescription* description(std::string_view name) const;

    // True once get(name) would return without synthesising or waiting.
    bool is_ready(std::string_view name) const;
    // The clip's samples, synthesising or waiting for them if need be (see
    // above); nullptr for an unknown name.
    const ClipData* get(std::string_view name);
    // Puts the clip first in the worker's queue (no effect once it has started,
    // or with Synthesis::on_demand). For what the next screen needs at once.
    void prefer(std::string_view name);
    // Synthesises everything not yet done; returns when all clips are ready.
    void wait_all();

    const std::vector<std::string>& errors() const { return errors_; }

    // ClipStore
    const ClipData* find(std::string_view name) const override;
    bool is_ready(const ClipData& clip) const override { return is_ready(clip.name); }
    void want(const ClipData& clip) override { prefer(clip.name); }
    // Synthesis::per_frame: kSliceBudget of synthesis, at least one step.
    void update() override;
    static constexpr std::chrono::microseconds kSliceBudget{3000};

private:
    enum class State { pending, working, ready };
    struct Entry {
        ClipDescription description;
        ClipData clip;
        State state = State::pending;
        std::unique_ptr<SynthesisJob> job;  // per_frame: begun, not finished
    };

    void start(Synthesis when);
    void add(ClipDescription description);
    const Entry* entry_of(std::string_view name) const;
    Entry* entry_of(std::string_view name);
    void run_worker();
    // With the lock held: takes `entry` from pending to ready, releasing the
    // lock while synthesising; waits instead when someone else is on it.
    void make_ready(Entry& entry, std::unique_lock<std::mutex>& lock);

    // Fixed after construction, so entries never move while threads use them.
    std::vector<std::unique_ptr<Entry>> entries_;
    std::map<std::string, std::size_t, std::less<>> index_;
    std::vector<std::string> errors_;

    mutable std::mutex mutex_;
    std::vector<std::size_t> queue_;  // entries the worker has still to do, next first
    std::condition_variable changed_;
    bool stopping_ = false;
    bool per_frame_ = false;
    std::thread worker_;
};

}  // namespace ga::audio
