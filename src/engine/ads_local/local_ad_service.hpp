// The local advertising service: no ad network, but it behaves like one.
// Loads take time and fill or fail, full-screen ads show and close, and the
// answers come from a thread of the service's own.
//
// Threads. The worker thread starts at the first frame after the first
// initialise (so nothing of it runs before the first frame is drawn) and is
// joined by the destructor. It only decides loads: it gets a copy of each
// request and hands back an answer. Every ad's state, handler and report
// lives on the main thread; hand_over_reports(), called by the engine at the
// start of every per-frame step, turns the answers and the player's actions
// into reports, changes each ad's state as its report is handed over (so
// is_loaded() and the reports always agree) and calls the handlers.
//
// Timing. A report is handed over at the earliest in the frame after the
// one it was posted in. With AdTiming::wall (a window), the worker sleeps
// latencySeconds of wall time before answering. With AdTiming::frames
// (script, simulate, tests) it answers at once, each frame first waits
// (at most kAnswerWait, else one error line) until every request of
// earlier frames is answered, and the answer is handed over once
// latencySeconds of frame time have passed: seeded runs repeat exactly.
// The close button's delay and the video's length count frame time in both.
//
// A build without threads (the web page: wasm without shared memory) has
// no worker: the main thread answers each load itself, at the start of the
// first frame its answer is due in, with the same timing as above.
//
// Loads fail with "Not initialised" (before the first initialise), "Invalid
// ad unit" (the identifier is not the one the settings give for that kind of
// ad, or the settings were unusable), "No fill" (by the settings' fill, or as
// the answer set for tests), or "Network error" (only as the answer set).
// A new load of an ad supersedes an answer still on its way. A destroyed ad,
// or one whose last handle is gone, reports nothing more; showing an ad that
// is not loaded, or while another full-screen ad is up, does nothing.
//
// Handles must not outlive the service (the engine drops its scenes first).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/ads_local/ad_settings_file.hpp"
#include "engine/core/ad_backend.hpp"

namespace ga {

class Log;
class JsonWriter;

enum class AdTiming { wall, frames };

// How loads are answered: by the settings' fill, or all alike (tests and
// the runner's {"ads": {"answer": ...}}); held loads wait for release_held().
enum class AdAnswer { by_fill, fill, no_fill, network_error, hold };

enum class AdKind { banner, interstitial, rewarded };
enum class AdState { created, loading, loaded, failed, shown, closed, destroyed };

const char* ad_kind_name(AdKind k);
const char* ad_state_name(AdState s);

// The full-screen ad that is up, for drawing it and for the player's actions.
struct FullScreenAd {
    std::string id;
    AdKind kind = AdKind::interstitial;
    double elapsed = 0.0;    // frame time since it was shown, seconds
    double length = 0.0;     // interstitial: until its close button; video: its length
    bool can_close = false;  // a video can always be closed (early: no reward)
    bool rewarded = false;   // a video that has played to its end
};

class LocalAdService final : public AdBackend {
public:
    static constexpr auto kAnswerWait = std::chrono::seconds(1);
    // How much of the past print_ads keeps.
    static constexpr std::size_t kJournalLimit = 2000;
    static constexpr std::size_t kDestroyedAdsKept = 64;

    // `log` must outlive the service.
    LocalAdService(LocalAdSettings settings, AdTiming timing, std::uint64_t seed, Log& log);
    ~LocalAdService() override;
    LocalAdService(const LocalAdService&) = delete;
    LocalAdService& operator=(const LocalAdService&) = delete;

    // AdService
    const AdSettings& settings() const override { return settings_.ids; }
    void initialize(std::string_view app_id) override;
    std::shared_ptr<BannerAd> create_banner(std::string_view unit_id) override;
    std::shared_ptr<InterstitialAd> create_interstitial(std::string_view unit_id) override;
    RewardedVideoAd& rewarded_video() override;

    // AdBackend
    void attach(const FrameTime& clock) override { clock_ = &clock; }
    void detach() override { clock_ = nullptr; }
    void hand_over_reports() override;
    bool full_screen_up() const override { return showing_.has_value(); }
    void describe_screen(AdScreen& out) const override;
    void press_close() override;

    // Loads from now on.
    void set_answer(AdAnswer answer) { answer_ = answer; }
    AdAnswer answer() const { return answer_; }
    // Sends every held load on to be answered filled or not; how many.
    int release_held(bool fill);

    // The player on the full-screen ad: `finish` waits it out (a video plays
    // to its end and is closed; an interstitial is closed), `close` presses
    // its close button. False, with `error` filled, when no ad is up or its
    // close button has not appeared yet.
    enum class PlayerAction { finish, close };
    bool act(PlayerAction action, std::string& error);
    std::optional<FullScreenAd> full_screen() const;

    bool worker_running() const { return worker_.joinable() || answering_here_; }
    // The state of the ad of that id; nullopt when the service keeps no such ad.
    std::optional<AdState> state_of(std::string_view id) const;
    const LocalAdSettings& local_settings() const { return settings_; }

    // {"initialised":..,"answer":..,"ads":[{"id","kind","unit","state"}..],
    //  "full_screen":..|null,"journal":[..]} (print_ads).
    void write_json(JsonWriter& w) const;

    // Service side of the handles (public for them; game code never sees it).
    struct Ad;
    void load(const std::shared_ptr<Ad>& ad, std::string_view unit_id);
    bool is_loaded(const Ad& ad) const;
    void show(const std::shared_ptr<Ad>& ad);
    void destroy(Ad& ad, const char* how);
    void note(std::string entry) const;

private:
    enum class What { load, rewarded, closed };
    // A report on its way to the main thread, in the order of `seq`.
    struct Pending {
        std::uint64_t seq = 0;
        std::weak_ptr<Ad> ad;
        std::uint64_t generation = 0;
        What what = What::load;
        std::uint64_t posted_frame = 0;
        double due_time = 0.0;  // frame clock, AdTiming::frames
        bool sent = false;      // to the worker
        bool answered = false;
        bool filled = false;
        std::string message;             // why it failed
        std::optional<AdAnswer> forced;  // fill, no_fill, network_error
        std::string unit;
        // A rewarded or closed report goes to the handler attached when it
        // was posted: the shared video's next manager never hears of a
        // video an earlier one showed.
        AdHandler handler;
    };
    struct Job {
        std::uint64_t seq = 0;
        std::string unit;
        AdKind kind = AdKind::banner;
        std::optional<AdAnswer> forced;
        std::chrono::steady_clock::time_point due;
    };
    struct Answer {
        std::uint64_t seq = 0;
        bool filled = false;
        std::string message;
    };

    std::shared_ptr<Ad> make_ad(AdKind kind, std::string_view unit_id);
    std::uint64_t frame() const { return clock_ ? clock_->frame : 0; }
    double now() const { return clock_ ? clock_->time : 0.0; }
    void post(const std::shared_ptr<Ad>& ad, What what);
    void advance_full_screen();
    void send_jobs();
    void collect_answers();
    void deliver(Pending& p);
    void worker_loop();
    void answer_due_jobs();  // no worker thread: what it would do, here
    Answer decide(const Job& job);

    const LocalAdSettings settings_;
    const AdTiming timing_;
    Log& log_;
    const FrameTime* clock_ = nullptr;

    // Main thread only.
    AdAnswer answer_ = AdAnswer::by_fill;
    bool initialised_ = false;
    std::uint64_t initialised_frame_ = 0;
    int next_id_ = 1;
    std::uint64_t next_seq_ = 1;
    std::vector<std::shared_ptr<Ad>> ads_;
    std::shared_ptr<Ad> rewarded_;
    std::unique_ptr<RewardedVideoAd> rewarded_handle_;
    std::deque<Pending> pending_;
    std::vector<Pending> held_;
    std::size_t unanswered_ = 0;  // sent to the worker, no answer collected yet
    struct Showing {
        std::shared_ptr<Ad> ad;
        double elapsed = 0.0;
        bool reward_posted = false;
    };
    std::optional<Showing> showing_;
    // Calls and reports in order; is_loaded() notes too, hence mutable.
    mutable std::deque<std::string> journal_;
    mutable std::size_t journal_dropped_ = 0;

    // Worker thread only.
    std::mt19937_64 random_;
    // Main thread: what each loaded ad shows (its own stream, so the fill
    // draws and the house ads never move each other).
    std::mt19937_64 house_random_;

    // Shared, under their mutexes.
    std::mutex jobs_mutex_;
    std::condition_variable jobs_cv_;
    std::deque<Job> jobs_;
    bool stop_ = false;
    std::mutex answers_mutex_;
    std::condition_variable answers_cv_;
    std::vector<Answer> answers_;
    std::atomic<std::size_t> answers_waiting_{0};  // answers_.size(), read without the lock

    std::thread worker_;
    bool answering_here_ = false;  // builds without threads, instead of worker_
};

}  // namespace ga
