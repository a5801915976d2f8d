/*
 * Plays an advertising network inside the process: game code holds handles that call into the
 * service, and a load, a reward or a close becomes a Pending entry. hand_over_reports then sends
 * loads to a worker thread, collects its answers and delivers what is ready, in a later frame than
 * the one that posted it, so no handler runs inside the call that caused it. Ads, handlers and the
 * journal belong to the main thread; jobs_ and answers_ are shared with the worker, each under its
 * own mutex. Loads made before initialize fail.
 */
#include "engine/ads_local/local_ad_service.hpp"

#include <algorithm>
#include <cstdio>

#include "engine/ads_local/house_ads.hpp"
#include "engine/core/json_writer.hpp"
#include "platform/log.hpp"

namespace ga {

const char* ad_kind_name(AdKind k) {
    switch (k) {
        case AdKind::banner: return "banner";
        case AdKind::interstitial: return "interstitial";
        case AdKind::rewarded: return "rewarded";
    }
    return "?";
}

const char* ad_state_name(AdState s) {
    switch (s) {
        case AdState::created: return "created";
        case AdState::loading: return "loading";
        case AdState::loaded: return "loaded";
        case AdState::failed: return "failed";
        case AdState::shown: return "shown";
        case AdState::closed: return "closed";
        case AdState::destroyed: return "destroyed";
    }
    return "?";
}

// One ad as the service keeps it; main thread only.
struct LocalAdService::Ad {
    // Kind and number, such as interstitial#4; make_ad sets it once, and the journal, state_of and
    // the JSON all name the ad by it.
    std::string id;
    AdKind kind = AdKind::banner;
    std::string unit;
    AdState state = AdState::created;
    // Raised by every load: an answer to an older load is dropped.
    std::uint64_t generation = 0;
    // deliver reads failed_to_load when the failure arrives, while post copies the other two when
    // their event happens. destroy clears all three.
    AdHandler failed_to_load;
    AdHandler rewarded;
    AdHandler closed;
    std::optional<HouseAd> house;  // what it shows; picked as it loads
};

namespace {

// The texts a failed load carries to the game in AdReport::message and to the journal; the error
// lines of ad_settings_file.cpp quote "Invalid ad unit" too.
const char* const kNotInitialised = "Not initialised";
const char* const kInvalidUnit = "Invalid ad unit";
const char* const kNoFill = "No fill";
const char* const kNetworkError = "Network error";

// wasm without shared memory has no second thread to answer on.
#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
constexpr bool kThreads = false;
#else
constexpr bool kThreads = true;
#endif

// The handles game code holds. A banner or interstitial whose last handle
// goes is released: it reports nothing more.
class Banner final : public BannerAd {
public:
    Banner(LocalAdService& s, std::shared_ptr<LocalAdService::Ad> ad) : service_(s), ad_(std::move(ad)) {}
    // Does nothing after an explicit destroy, so the journal gets one entry, not two. The handle
    // keeps a plain reference to the service, which must therefore outlive it.
    ~Banner() override { service_.destroy(*ad_, "release"); }
    const std::string& id() const override;
    void load() override { service_.load(ad_, ad_->unit); }
    void destroy() override { service_.destroy(*ad_, "destroy"); }

private:
    LocalAdService& service_;
    std::shared_ptr<LocalAdService::Ad> ad_;
};

class Interstitial final : public InterstitialAd {
public:
    Interstitial(LocalAdService& s, std::shared_ptr<LocalAdService::Ad> ad) : service_(s), ad_(std::move(ad)) {}
    ~Interstitial() override { service_.destroy(*ad_, "release"); }
    const std::string& id() const override;
    void on_failed_to_load(AdHandler h) override;
    void on_closed(AdHandler h) override;
    void load() override { service_.load(ad_, ad_->unit); }
    bool is_loaded() const override { return service_.is_loaded(*ad_); }
    void show() override { service_.show(ad_); }
    void destroy() override { service_.destroy(*ad_, "destroy"); }

private:
    LocalAdService& service_;
    std::shared_ptr<LocalAdService::Ad> ad_;
};

// Has no releasing destructor, unlike the other two: the service itself owns the single instance
// and lends the game a reference. The unit comes with each load instead of at creation.
class Rewarded final : public RewardedVideoAd {
public:
    Rewarded(LocalAdService& s, std::shared_ptr<LocalAdService::Ad> ad) : service_(s), ad_(std::move(ad)) {}
    const std::string& id() const override;
    void on_failed_to_load(AdHandler h) override;
    void on_rewarded(AdHandler h) override;
    void on_closed(AdHandler h) override;
    void load(std::string_view unit_id) override { service_.load(ad_, unit_id); }
    bool is_loaded() const override { return service_.is_loaded(*ad_); }
    void show() override { service_.show(ad_); }

private:
    LocalAdService& service_;
    std::shared_ptr<LocalAdService::Ad> ad_;
};

const std::string& Banner::id() const { return ad_->id; }

const std::string& Interstitial::id() const { return ad_->id; }
void Interstitial::on_failed_to_load(AdHandler h) {
    service_.note("handler failed_to_load " + ad_->id);
    // destroy has let go of the handlers; storing a new one afterwards would keep its captures
    // alive although it could never be called.
    if (ad_->state != AdState::destroyed) ad_->failed_to_load = std::move(h);
}
void Interstitial::on_closed(AdHandler h) {
    service_.note("handler closed " + ad_->id);
    if (ad_->state != AdState::destroyed) ad_->closed = std::move(h);
}

const std::string& Rewarded::id() const { return ad_->id; }
void Rewarded::on_failed_to_load(AdHandler h) {
    service_.note("handler failed_to_load " + ad_->id);
    ad_->failed_to_load = std::move(h);
}
void Rewarded::on_rewarded(AdHandler h) {
    service_.note("handler rewarded " + ad_->id);
    ad_->rewarded = std::move(h);
}
void Rewarded::on_closed(AdHandler h) {
    service_.note("handler closed " + ad_->id);
    ad_->closed = std::move(h);
}

const std::string& unit_for(const AdSettings& ids, AdKind kind) {
    switch (kind) {
        case AdKind::banner: return ids.banner_unit_id;
        case AdKind::interstitial: return ids.interstitial_unit_id;
        case AdKind::rewarded: return ids.rewarded_unit_id;
    }
    return ids.banner_unit_id;
}

const char* answer_name(AdAnswer a) {
    switch (a) {
        case AdAnswer::by_fill: return "by_fill";
        case AdAnswer::fill: return "fill";
        case AdAnswer::no_fill: return "no_fill";
        case AdAnswer::network_error: return "network_error";
        case AdAnswer::hold: return "hold";
    }
    return "?";
}

}  // namespace

// Each generator mixes the seed with its own constant, so the two sequences differ. Two are needed
// since decide draws fills on the worker thread while deliver picks house ads on the main thread;
// the picks also never shift the fill draws.
LocalAdService::LocalAdService(LocalAdSettings settings, AdTiming timing, std::uint64_t seed, Log& log)
    : settings_(std::move(settings)),
      timing_(timing),
      log_(log),
      random_(seed ^ 0x6164732d6c6f6361ULL),
      house_random_(seed ^ 0x686f7573652d6164ULL) {}

LocalAdService::~LocalAdService() {
    {
        // Set under the mutex, or the worker could test stop_, miss the notification and sleep on
        // while join waits for ever. Jobs still queued are dropped unanswered.
        std::lock_guard<std::mutex> lock(jobs_mutex_);
        stop_ = true;
    }
    jobs_cv_.notify_all();
    if (worker_.joinable()) worker_.join();
}

// Const because questions such as is_loaded are journalled as well. Past kJournalLimit the oldest
// entry goes and is counted, so memory stays bounded.
void LocalAdService::note(std::string entry) const {
    journal_.push_back(std::move(entry));
    if (journal_.size() > kJournalLimit) {
        journal_.pop_front();
        ++journal_dropped_;
    }
}

void LocalAdService::initialize(std::string_view app_id) {
    note("initialise " + std::string(app_id));
    if (initialised_) return;
    initialised_ = true;
    initialised_frame_ = frame();
}

std::shared_ptr<LocalAdService::Ad> LocalAdService::make_ad(AdKind kind, std::string_view unit_id) {
    auto ad = std::make_shared<Ad>();
    ad->kind = kind;
    ad->unit = std::string(unit_id);
    ad->id = std::string(ad_kind_name(kind)) + "#" + std::to_string(next_id_++);
    note("create " + ad->id + (ad->unit.empty() ? "" : " " + ad->unit));
    // Keep every ad that may still change, and the latest destroyed ones.
    const auto destroyed =
        std::count_if(ads_.begin(), ads_.end(), [](const auto& a) { return a->state == AdState::destroyed; });
    // At most one is dropped per new ad, the earliest in the list; a handle that still holds it
    // stays valid through its shared_ptr, but state_of no longer finds it.
    if (static_cast<std::size_t>(destroyed) >= kDestroyedAdsKept) {
        ads_.erase(
            std::find_if(ads_.begin(), ads_.end(), [](const auto& a) { return a->state == AdState::destroyed; }));
    }
    ads_.push_back(ad);
    return ad;
}

std::shared_ptr<BannerAd> LocalAdService::create_banner(std::string_view unit_id) {
    return std::make_shared<Banner>(*this, make_ad(AdKind::banner, unit_id));
}

std::shared_ptr<InterstitialAd> LocalAdService::create_interstitial(std::string_view unit_id) {
    return std::make_shared<Interstitial>(*this, make_ad(AdKind::interstitial, unit_id));
}

RewardedVideoAd& LocalAdService::rewarded_video() {
    // Made on the first call and kept, so every caller shares one ad and one set of handlers.
    if (!rewarded_handle_) {
        rewarded_ = make_ad(AdKind::rewarded, {});
        rewarded_handle_ = std::make_unique<Rewarded>(*this, rewarded_);
    }
    return *rewarded_handle_;
}

void LocalAdService::load(const std::shared_ptr<Ad>& handle, std::string_view unit_id) {
    Ad& ad = *handle;
    note("load " + ad.id);
    // Not while it is up on the screen; once closed (even with the close's
    // report still on its way) it may load again, and the newer load wins.
    if (ad.state == AdState::destroyed || (showing_ && showing_->ad.get() == &ad)) return;
    ad.unit = std::string(unit_id);
    ad.state = AdState::loading;
    // Two loads in a row carry generations 1 and 2; deliver compares and drops the report of the
    // first.
    ++ad.generation;

    Pending p;
    p.seq = next_seq_++;
    p.generation = ad.generation;
    p.what = What::load;
    p.posted_frame = frame();
    // Counted on the service's clock, for AdTiming::frames. With AdTiming::wall delivery does not
    // look at it, since the worker itself waits out the latency.
    p.due_time = now() + settings_.latency_seconds;
    p.unit = ad.unit;
    p.ad = handle;
    // Already answered, so send_jobs passes it over and deliver reports the failure without any
    // worker running.
    if (!initialised_) {
        p.answered = true;
        p.message = kNotInitialised;
    } else if (answer_ == AdAnswer::hold) {
        held_.push_back(std::move(p));
        return;
    } else if (answer_ != AdAnswer::by_fill) {
        p.forced = answer_;
    }
    pending_.push_back(std::move(p));
}

int LocalAdService::release_held(bool fill) {
    const int n = static_cast<int>(held_.size());
    note("release " + std::to_string(n) + (fill ? " fill" : " no_fill"));
    for (Pending& p : held_) {
        // Timed from the release, as if the network had only now answered.
        p.seq = next_seq_++;
        p.posted_frame = frame();
        p.due_time = now() + settings_.latency_seconds;
        // Forced, so decide makes no random draw for it; a wrong unit still fails whatever is
        // forced here.
        p.forced = fill ? AdAnswer::fill : AdAnswer::no_fill;
        pending_.push_back(std::move(p));
    }
    held_.clear();
    return n;
}

bool LocalAdService::is_loaded(const Ad& ad) const {
    const bool loaded = ad.state == AdState::loaded;
    note("is_loaded " + ad.id + (loaded ? " yes" : " no"));
    return loaded;
}

void LocalAdService::show(const std::shared_ptr<Ad>& handle) {
    Ad& ad = *handle;
    // One full-screen ad at a time. An ad leaves the loaded state when shown, so a second show
    // needs a new load first.
    if (ad.state != AdState::loaded || showing_) {
        note("show " + ad.id + " (" + (showing_ ? "another ad is up" : ad_state_name(ad.state)) + ": nothing shown)");
        return;
    }
    note("show " + ad.id);
    ad.state = AdState::shown;
    showing_ = Showing{handle, 0.0, false};
}

void LocalAdService::destroy(Ad& ad, const char* how) {
    if (ad.state == AdState::destroyed) return;
    note(std::string(how) + " " + ad.id);
    ad.state = AdState::destroyed;
    // Let go of what the handlers hold; nothing will call them again.
    ad.failed_to_load = nullptr;
    ad.rewarded = nullptr;
    ad.closed = nullptr;
    // An ad destroyed on the screen vanishes without a closed report; reports already in pending_
    // are dropped by deliver when it sees the destroyed state.
    if (showing_ && showing_->ad.get() == &ad) showing_.reset();
    held_.erase(std::remove_if(held_.begin(), held_.end(), [&](const Pending& p) { return p.ad.lock().get() == &ad; }),
                held_.end());
}

// Queues an event that needs no answer from the worker. It still waits for a later frame, so the
// handler never runs inside act or advance_full_screen.
void LocalAdService::post(const std::shared_ptr<Ad>& ad, What what) {
    Pending p;
    p.seq = next_seq_++;
    p.generation = ad->generation;
    p.what = what;
    p.posted_frame = frame();
    p.due_time = now();
    p.answered = true;
    p.ad = ad;
    // Copied now: a handler the game sets between the event and its delivery is not the one
    // called.
    p.handler = what == What::rewarded ? ad->rewarded : ad->closed;
    pending_.push_back(std::move(p));
}

std::optional<AdState> LocalAdService::state_of(std::string_view id) const {
    for (const auto& ad : ads_)
        if (ad->id == id) return ad->state;
    return std::nullopt;
}

std::optional<FullScreenAd> LocalAdService::full_screen() const {
    if (!showing_) return std::nullopt;
    FullScreenAd f;
    f.id = showing_->ad->id;
    f.kind = showing_->ad->kind;
    f.elapsed = showing_->elapsed;
    // A rewarded video may be closed from the start, without a reward if none is posted yet; an
    // interstitial must first reach its length. With interstitialCloseSeconds at 3, can_close is
    // false at 2.9 and true at 3.0.
    if (f.kind == AdKind::rewarded) {
        f.length = settings_.rewarded_seconds;
        f.can_close = true;
        f.rewarded = showing_->reward_posted;
    } else {
        f.length = settings_.interstitial_close_seconds;
        f.can_close = showing_->elapsed >= f.length;
    }
    return f;
}

bool LocalAdService::act(PlayerAction action, std::string& error) {
    const std::optional<FullScreenAd> up = full_screen();
    if (!up) {
        error = "no full-screen ad is up";
        return false;
    }
    if (action == PlayerAction::close && !up->can_close) {
        char when[64];
        std::snprintf(when, sizeof when, " (%.2f s of %.2f s)", up->elapsed, up->length);
        error = "the close button of " + up->id + " has not appeared yet" + when;
        return false;
    }
    const std::shared_ptr<Ad> ad = showing_->ad;
    note(std::string(action == PlayerAction::finish ? "finish " : "close ") + ad->id);
    // Posted before the close, and delivery keeps that order, so the game hears of the reward
    // first. finish earns it however little was watched; close adds none.
    if (ad->kind == AdKind::rewarded && action == PlayerAction::finish && !showing_->reward_posted) {
        post(ad, What::rewarded);
    }
    post(ad, What::closed);
    // The screen is free at once, while the ad's state stays shown until the closed report is
    // delivered in a later frame.
    showing_.reset();
    return true;
}

void LocalAdService::describe_screen(AdScreen& out) const {
    out.banners.clear();
    for (const auto& ad : ads_) {
        // A banner shows from its load until it is destroyed.
        if (ad->kind == AdKind::banner && ad->state == AdState::loaded && ad->house) out.banners.push_back(*ad->house);
    }
    out.full_screen.reset();
    if (const std::optional<FullScreenAd> f = full_screen()) {
        AdScreen::FullScreen up;
        up.video = f->kind == AdKind::rewarded;
        up.ad = showing_->ad->house.value_or(HouseAd{});
        up.elapsed = f->elapsed;
        up.length = f->length;
        up.can_close = f->can_close;
        up.rewarded = f->rewarded;
        out.full_screen = std::move(up);
    }
}

void LocalAdService::press_close() {
    std::string error;
    if (!act(PlayerAction::close, error)) note("press on the close button: " + error);
}

void LocalAdService::advance_full_screen() {
    if (!showing_ || !clock_) return;
    // Goes on past the end: a finished video stays up, its reward posted once, until something
    // closes it.
    showing_->elapsed += clock_->delta;
    if (showing_->ad->kind == AdKind::rewarded && !showing_->reward_posted &&
        showing_->elapsed >= settings_.rewarded_seconds) {
        showing_->reward_posted = true;
        post(showing_->ad, What::rewarded);
    }
}

void LocalAdService::send_jobs() {
    const std::uint64_t this_frame = frame();
    bool sent_any = false;
    {
        std::lock_guard<std::mutex> lock(jobs_mutex_);
        for (Pending& p : pending_) {
            if (p.sent || p.answered || p.posted_frame >= this_frame) continue;
            // The worker gets copies and never touches an Ad, which the main thread changes
            // without a lock.
            Job job;
            job.seq = p.seq;
            job.unit = p.unit;
            if (auto ad = p.ad.lock()) job.kind = ad->kind;
            job.forced = p.forced;
            // With wall timing the worker sleeps until due. With frames it answers at once and the
            // report waits in pending_ for its due_time, so the latency runs on the service's
            // clock.
            job.due = std::chrono::steady_clock::now() +
                      std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                          std::chrono::duration<double>(timing_ == AdTiming::wall ? settings_.latency_seconds : 0.0));
            jobs_.push_back(std::move(job));
            p.sent = true;
            ++unanswered_;
            sent_any = true;
        }
    }
    if (sent_any) jobs_cv_.notify_one();
}

void LocalAdService::collect_answers() {
    if (unanswered_ == 0) return;
    if (timing_ == AdTiming::wall && answers_waiting_.load(std::memory_order_acquire) == 0) return;
    std::vector<Answer> got;
    {
        std::unique_lock<std::mutex> lock(answers_mutex_);
        if (timing_ == AdTiming::frames) {
            // Every request of an earlier frame has been sent by now; a
            // repeatable run hands over only complete frames of answers.
            const bool all = answers_cv_.wait_for(lock, kAnswerWait, [&] { return answers_.size() >= unanswered_; });
            if (!all) {
                log_.error("ads: the service did not answer " + std::to_string(unanswered_ - answers_.size()) +
                           " load(s) within 1 s; their reports come later");
            }
        }
        got.swap(answers_);
        answers_waiting_.store(0, std::memory_order_release);
    }
    // Only what came is subtracted, so answers that missed the wait are still expected and matched
    // by a later call.
    unanswered_ -= got.size();
    // Both lists are in seq order.
    auto it = pending_.begin();
    // One pass is enough: with 4, 5 and 7 pending and answers to 4 and 7, the cursor steps over 5,
    // which may be a close and was never sent.
    for (Answer& a : got) {
        while (it != pending_.end() && it->seq != a.seq) ++it;
        if (it == pending_.end()) break;
        it->answered = true;
        it->filled = a.filled;
        it->message = std::move(a.message);
    }
}

void LocalAdService::hand_over_reports() {
    // The worker starts one frame after initialize at the earliest; until then loads stay in
    // pending_ unsent.
    if (initialised_ && !worker_running() && frame() > initialised_frame_) {
        if constexpr (kThreads) {
            worker_ = std::thread([this] { worker_loop(); });
        } else {
            answering_here_ = true;
        }
    }
    // Runs before the empty check, because it may itself post the first entry, a reward.
    advance_full_screen();
    if (pending_.empty()) return;
    if (worker_running()) send_jobs();
    if (answering_here_) answer_due_jobs();
    collect_answers();

    // Take out what is ready first: a handler may load, show or destroy ads.
    const std::uint64_t this_frame = frame();
    const double t = now();
    std::vector<Pending> ready;
    for (auto it = pending_.begin(); it != pending_.end();) {
        // The small margin absorbs rounding in sums of frame times: a load at 2.0 with latency 0.5
        // is due at 2.5 and still goes out when the clock says 2.4999999999.
        const bool due =
            it->answered && it->posted_frame < this_frame && (timing_ == AdTiming::wall || it->due_time <= t + 1e-9);
        if (due) {
            ready.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    for (Pending& p : ready) deliver(p);
}

void LocalAdService::deliver(Pending& p) {
    const std::shared_ptr<Ad> ad = p.ad.lock();
    // Checked at each delivery, as an earlier handler of the same batch may have destroyed or
    // reloaded this ad.
    if (!ad || ad->state == AdState::destroyed || ad->generation != p.generation) return;
    AdHandler handler;
    AdReport report;
    switch (p.what) {
        case What::load:
            // A filled load calls no handler; the game finds out by asking is_loaded.
            if (p.filled) {
                ad->state = AdState::loaded;
                ad->house = pick_house_ad(house_random_);
                note("loaded " + ad->id);
            } else {
                ad->state = AdState::failed;
                note("failed " + ad->id + ": " + p.message);
                // Copied, not moved, as it must serve later failed loads too; the copy also
                // outlives a destroy made from inside the handler.
                handler = ad->failed_to_load;
                report.message = p.message;
            }
            break;
        case What::rewarded:
            note("rewarded " + ad->id);
            handler = std::move(p.handler);
            report.message = "reward";
            break;
        case What::closed:
            ad->state = AdState::closed;
            note("closed " + ad->id);
            handler = std::move(p.handler);
            break;
    }
    // Last of all, with the ad's state already changed: a closed handler may call load at once,
    // and a failure handler may retry.
    if (handler) handler(report);
}

LocalAdService::Answer LocalAdService::decide(const Job& job) {
    Answer a;
    a.seq = job.seq;
    // Comes before any forced answer, so even a forced fill cannot fill a wrong unit. The unit
    // must match the id configured for the ad's own kind.
    if (!settings_.usable || job.unit.empty() || job.unit != unit_for(settings_.ids, job.kind)) {
        a.message = kInvalidUnit;
        return a;
    }
    AdAnswer how = job.forced.value_or(AdAnswer::by_fill);
    if (how == AdAnswer::by_fill) {
        // Uniform in [0, 1): a fill of 1 always fills, 0 never.
        const double draw = static_cast<double>(random_() >> 11) * 0x1.0p-53;
        how = draw < settings_.fill ? AdAnswer::fill : AdAnswer::no_fill;
    }
    a.filled = how == AdAnswer::fill;
    if (how == AdAnswer::no_fill) a.message = kNoFill;
    if (how == AdAnswer::network_error) a.message = kNetworkError;
    return a;
}

void LocalAdService::worker_loop() {
    std::unique_lock<std::mutex> lock(jobs_mutex_);
    for (;;) {
        jobs_cv_.wait(lock, [&] { return stop_ || !jobs_.empty(); });
        if (stop_) return;
        // Copied because the wait releases the mutex and send_jobs may append meanwhile. Later
        // jobs are due no earlier, the latency being the same for all, so waiting for the front
        // one is enough.
        const auto due = jobs_.front().due;
        if (jobs_cv_.wait_until(lock, due, [&] { return stop_; })) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Deciding happens outside both locks, and the two mutexes are never held together, so the
        // main thread can go on queueing and no lock order is needed.
        lock.unlock();
        Answer answer = decide(job);
        {
            std::lock_guard<std::mutex> answers_lock(answers_mutex_);
            answers_.push_back(std::move(answer));
            answers_waiting_.store(answers_.size(), std::memory_order_release);
        }
        answers_cv_.notify_all();
        lock.lock();
    }
}

// Does the worker's part on the main thread where there is no second thread, which is why jobs_ is
// used here without its mutex.
void LocalAdService::answer_due_jobs() {
    // Jobs are due in the order they were sent, as the worker takes them.
    const auto now = std::chrono::steady_clock::now();
    std::lock_guard<std::mutex> lock(answers_mutex_);
    while (!jobs_.empty() && jobs_.front().due <= now) {
        answers_.push_back(decide(jobs_.front()));
        jobs_.pop_front();
    }
    answers_waiting_.store(answers_.size(), std::memory_order_release);
}

void LocalAdService::write_json(JsonWriter& w) const {
    w.begin_object();
    w.key("initialised").value(initialised_);
    w.key("worker").value(worker_running());
    w.key("answer").value(answer_name(answer_));
    w.key("held").value(static_cast<std::int64_t>(held_.size()));
    w.key("ads").begin_array();
    for (const auto& ad : ads_) {
        w.begin_object();
        w.key("id").value(ad->id);
        w.key("kind").value(ad_kind_name(ad->kind));
        w.key("unit").value(ad->unit);
        w.key("state").value(ad_state_name(ad->state));
        if (ad->house) w.key("houseAd").value(ad->house->picture);
        w.end_object();
    }
    w.end_array();
    w.key("full_screen");
    if (const auto f = full_screen()) {
        w.begin_object();
        w.key("id").value(f->id);
        w.key("elapsed").value(f->elapsed);
        w.key("length").value(f->length);
        w.key("can_close").value(f->can_close);
        w.end_object();
    } else {
        w.null();
    }
    // Written only when entries were lost, so a journal without this key is complete.
    if (journal_dropped_ > 0) w.key("journal_dropped").value(static_cast<std::uint64_t>(journal_dropped_));
    w.key("journal").begin_array();
    for (const std::string& e : journal_) w.value(e);
    w.end_array();
    w.end_object();
}

}  // namespace ga
