// The local advertising service on its own: when reports come, what they
// say, that ads which are gone stay silent, the full-screen ads' timers and
// the player's actions on them, and repeatable answers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ads_local/local_ad_service.hpp"
#include "engine/core/json_writer.hpp"
#include "support/case_name.hpp"
#include "support/kept_log.hpp"

namespace ga::test {
namespace {

// With these defaults a load is filled and its answer is due at once. The two durations set the
// arithmetic of the tests below: a close button after 1.0 s and a video of 2.0 s, so changing
// either means recounting their frames.
LocalAdSettings test_settings(double fill = 1.0, double latency = 0.0) {
    LocalAdSettings s;
    s.usable = true;
    s.ids = {"app", "banner-unit", "interstitial-unit", "rewarded-unit"};
    s.fill = fill;
    s.latency_seconds = latency;
    s.interstitial_close_seconds = 1.0;
    s.rewarded_seconds = 2.0;
    return s;
}

// The service driven as the engine drives it: frame by frame, the hand-over
// at the start of each.
class Ads {
public:
    explicit Ads(LocalAdSettings s = test_settings(), AdTiming timing = AdTiming::frames, std::uint64_t seed = 7)
        : service(std::move(s), timing, seed, log) {
        service.attach(clock);
    }
    // Runs before the members are destroyed, so the service is detached while the clock it was
    // attached to still exists.
    ~Ads() { service.detach(); }

    // The clock moves on before the hand-over, so the service sees the new frame's number and time
    // when it decides which reports are due.
    void frame(float dt = 0.1f) {
        clock.delta = dt;
        clock.time += dt;
        ++clock.frame;
        service.hand_over_reports();
    }
    void frames(int n, float dt = 0.1f) {
        for (int i = 0; i < n; ++i) frame(dt);
    }
    // Initialised, with the worker running.
    Ads& ready() {
        service.initialize("app");
        // Initialising alone does not start the worker; that waits for the next hand-over, so one
        // frame is run here. Loads made after ready() therefore fall between two frames.
        frame();
        return *this;
    }
    // The handlers keep a reference to the caller's list, which must still exist whenever a frame
    // may bring a report. A fill adds nothing to it, so tests ask is_loaded() about success.
    std::shared_ptr<InterstitialAd> interstitial(std::vector<std::string>& heard,
                                                 const char* unit = "interstitial-unit") {
        auto ad = service.create_interstitial(unit);
        ad->on_failed_to_load([&heard](const AdReport& r) { heard.push_back("failed: " + r.message); });
        ad->on_closed([&heard](const AdReport&) { heard.push_back("closed"); });
        return ad;
    }
    // The service has one video, so a second call sets handlers on the same object and the list
    // given earlier hears nothing more.
    RewardedVideoAd& video(std::vector<std::string>& heard) {
        RewardedVideoAd& v = service.rewarded_video();
        v.on_failed_to_load([&heard](const AdReport& r) { heard.push_back("failed: " + r.message); });
        v.on_rewarded([&heard](const AdReport&) { heard.push_back("rewarded"); });
        v.on_closed([&heard](const AdReport&) { heard.push_back("closed"); });
        return v;
    }
    std::string json() const {
        JsonWriter w;
        service.write_json(w);
        return w.str();
    }

    // The service takes the log in its constructor and the clock in attach(). Members are built in
    // this order and destroyed in reverse, so both must stay declared before it.
    KeptLog log;
    FrameTime clock;
    LocalAdService service;
};

TEST(LocalAds, AReportComesInTheFrameAfterItsLoadAndIsLoadedAgreesWithIt) {
    Ads a;
    a.ready();
    std::vector<std::string> heard;
    auto ad = a.interstitial(heard);
    ad->load();  // between frames 1 and 2
    EXPECT_FALSE(ad->is_loaded());
    a.frame();
    EXPECT_TRUE(ad->is_loaded());
    EXPECT_TRUE(heard.empty()) << "a fill has no handler of its own";

    // Failures reach their handler with the ad already failed.
    a.service.set_answer(AdAnswer::no_fill);
    // Starts as true so that the check after the frame also fails if the handler is not called at
    // all.
    bool loaded_when_heard = true;
    ad->on_failed_to_load([&](const AdReport&) { loaded_when_heard = ad->is_loaded(); });
    ad->load();
    EXPECT_FALSE(ad->is_loaded()) << "loading again: not loaded until the answer comes";
    a.frame();
    EXPECT_FALSE(loaded_when_heard);
    EXPECT_FALSE(ad->is_loaded());
}

TEST(LocalAds, ALoadDuringAFrameIsReportedInTheNextAfterTheLatencyOfFrameTime) {
    Ads a(test_settings(1.0, 0.5));
    a.ready();
    std::vector<std::string> heard;
    auto ad = a.interstitial(heard, "wrong-unit");
    // Made during frame 2's steps, as a component's start-up would.
    ad->load();
    int frames_until = 0;
    // After four frames 0.4 s have passed since the load and after the fifth 0.5 s, so the report
    // is due in the fifth. The limit of 50 turns a report that does not come into a failed check
    // instead of an endless loop.
    while (heard.empty() && frames_until < 50) {
        a.frame(0.1f);
        ++frames_until;
    }
    EXPECT_EQ(heard, std::vector<std::string>{"failed: Invalid ad unit"});
    EXPECT_EQ(frames_until, 5) << "0.5 s of 0.1 s frames";

    // With no latency, still never inside the frame that made the request.
    Ads b;
    b.ready();
    std::vector<std::string> heard_b;
    auto ad_b = b.interstitial(heard_b, "wrong-unit");
    b.frame();
    b.service.set_answer(AdAnswer::network_error);
    ad_b->load();
    // Called on the service directly, not through frame(), so the clock still shows the frame in
    // which the load was made. Even an answer already due must wait until the clock moves on.
    b.service.hand_over_reports();  // the same frame's hand-over again
    EXPECT_TRUE(heard_b.empty());
    b.frame();
    EXPECT_EQ(heard_b, std::vector<std::string>{"failed: Invalid ad unit"}) << "an unknown unit wins over any answer";
}

struct FailureCase {
    const char* name;
    bool initialise;
    bool usable_settings;
    const char* unit;
    AdAnswer answer;
    double fill;
    const char* heard;  // "" when it loads
};

// A forced answer overrides the fill value both ways: fill loads at 0.0 and no_fill fails at 1.0,
// while by_fill follows the value. The rows for a missing initialise or a bad unit force a fill as
// well, to show that it does not get past those checks.
const FailureCase kFailures[] = {
    {"filled", true, true, "interstitial-unit", AdAnswer::by_fill, 1.0, ""},
    {"forced_fill_over_a_zero_fill", true, true, "interstitial-unit", AdAnswer::fill, 0.0, ""},
    {"not_initialised", false, true, "interstitial-unit", AdAnswer::fill, 1.0, "failed: Not initialised"},
    {"unit_of_another_kind", true, true, "banner-unit", AdAnswer::fill, 1.0, "failed: Invalid ad unit"},
    {"unit_not_in_settings", true, true, "x", AdAnswer::fill, 1.0, "failed: Invalid ad unit"},
    {"unusable_settings", true, false, "interstitial-unit", AdAnswer::fill, 1.0, "failed: Invalid ad unit"},
    {"empty_unit_of_unusable_settings", true, false, "", AdAnswer::fill, 1.0, "failed: Invalid ad unit"},
    {"no_fill_by_fill", true, true, "interstitial-unit", AdAnswer::by_fill, 0.0, "failed: No fill"},
    {"no_fill_answer", true, true, "interstitial-unit", AdAnswer::no_fill, 1.0, "failed: No fill"},
    {"network_error", true, true, "interstitial-unit", AdAnswer::network_error, 1.0, "failed: Network error"},
};

class LoadOutcome : public ::testing::TestWithParam<FailureCase> {};

TEST_P(LoadOutcome, IsReportedWithItsReason) {
    const FailureCase& c = GetParam();
    LocalAdSettings s = test_settings(c.fill);
    if (!c.usable_settings) {  // as an unusable file leaves them
        // Flag and ids are cleared together, so even a unit name that is right in test_settings()
        // must be refused.
        s.usable = false;
        s.ids = {};
    }
    Ads a(s);
    if (c.initialise) a.ready();
    std::vector<std::string> heard;
    auto ad = a.interstitial(heard, c.unit);
    a.service.set_answer(c.answer);
    ad->load();
    // The first frame brings the report; the second would expose one that is delivered twice.
    a.frames(2);
    // A row that loads expects an empty list, not a list holding one empty text, because a fill
    // calls no handler. The same condition decides what is_loaded() must say.
    const std::vector<std::string> expected = *c.heard ? std::vector<std::string>{c.heard} : std::vector<std::string>{};
    EXPECT_EQ(heard, expected);
    EXPECT_EQ(ad->is_loaded(), !*c.heard);
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadOutcome, ::testing::ValuesIn(kFailures), CaseName{});

TEST(LocalAds, AdsThatAreGoneOrReloadedReportNothingMore) {
    Ads a;
    a.ready();
    // A failure is the answer that would be heard. With a fill the lists would stay empty even if
    // a report wrongly reached an ad that is gone.
    a.service.set_answer(AdAnswer::no_fill);
    std::vector<std::string> destroyed_heard, released_heard, reloaded_heard;

    auto destroyed = a.interstitial(destroyed_heard);
    destroyed->load();
    destroyed->destroy();

    auto released = a.interstitial(released_heard);
    released->load();
    // Read before the reset, since the handle is null afterwards and the id is needed to find the
    // ad in the JSON.
    const std::string released_id = released->id();
    released.reset();  // its last handle

    auto reloaded = a.interstitial(reloaded_heard);
    reloaded->load();
    a.service.set_answer(AdAnswer::network_error);
    // Both loads are pending when the frames run. Only the second may answer, so the list must
    // hold the network error and no "No fill" before it.
    reloaded->load();  // supersedes the first answer

    a.frames(3);
    EXPECT_TRUE(destroyed_heard.empty());
    EXPECT_TRUE(released_heard.empty());
    EXPECT_EQ(reloaded_heard, std::vector<std::string>{"failed: Network error"});
    // A dropped ad stays listed with its state. The search text needs id, kind, unit and state
    // side by side in this order, so a change to the order in which write_json writes them breaks
    // it.
    EXPECT_NE(a.json().find("\"id\":\"" + released_id +
                            "\",\"kind\":\"interstitial\",\"unit\":\"interstitial-unit\","
                            "\"state\":\"destroyed\""),
              std::string::npos)
        << a.json();
    // The handle is still valid after destroy(), so the call may be made, but it must not bring
    // anything up.
    destroyed->show();
    EXPECT_FALSE(a.service.full_screen());
}

TEST(LocalAds, TheInterstitialClosesOnlyOnceItsCloseButtonHasAppeared) {
    Ads a;
    a.ready();
    std::vector<std::string> heard;
    auto ad = a.interstitial(heard);
    ad->show();  // not loaded: nothing
    EXPECT_FALSE(a.service.full_screen());
    ad->load();
    a.frame();
    ad->show();
    ASSERT_TRUE(a.service.full_screen());
    EXPECT_FALSE(ad->is_loaded()) << "shown, no longer ready to show";

    std::string error;
    a.frames(9, 0.1f);  // 0.9 s of the 1 s before the close button
    // A refused action returns false, gives its reason in error and leaves the ad up, which is why
    // the same ad can be closed a frame later.
    EXPECT_FALSE(a.service.act(LocalAdService::PlayerAction::close, error));
    EXPECT_NE(error.find("has not appeared yet"), std::string::npos) << error;
    // The tenth frame of 0.1 s brings the ad to the 1.0 s set in test_settings().
    a.frame(0.1f);
    EXPECT_TRUE(a.service.full_screen()->can_close);
    ASSERT_TRUE(a.service.act(LocalAdService::PlayerAction::close, error)) << error;
    EXPECT_FALSE(a.service.full_screen()) << "off the screen at the press";
    EXPECT_TRUE(heard.empty()) << "the report waits for the next frame";
    a.frame();
    EXPECT_EQ(heard, std::vector<std::string>{"closed"});
    EXPECT_FALSE(a.service.act(LocalAdService::PlayerAction::close, error)) << "nothing is up";
}

struct VideoCase {
    const char* name;
    float watched_seconds;  // of frame time before the action
    LocalAdService::PlayerAction action;
    std::vector<std::string> heard;
};

// The video lasts 2.0 s, so 1.0 s is early and 2.5 s is past its end. Finish earns the reward
// without any watching, and after the end it must not earn a second one. In each rewarded row the
// reward comes before the close.
const VideoCase kVideos[] = {
    {"closed_early", 1.0f, LocalAdService::PlayerAction::close, {"closed"}},
    {"closed_after_its_end", 2.5f, LocalAdService::PlayerAction::close, {"rewarded", "closed"}},
    {"finished_at_once", 0.0f, LocalAdService::PlayerAction::finish, {"rewarded", "closed"}},
    {"finished_after_its_end", 2.5f, LocalAdService::PlayerAction::finish, {"rewarded", "closed"}},
};

class Video : public ::testing::TestWithParam<VideoCase> {};

TEST_P(Video, RewardsOnlyWhenWatchedToItsEnd) {
    const VideoCase& c = GetParam();
    Ads a;
    a.ready();
    std::vector<std::string> heard;
    RewardedVideoAd& v = a.video(heard);
    v.load("rewarded-unit");
    a.frame();
    // Showing an ad that is not loaded does nothing, so without this stop the action below would
    // fail for a misleading reason.
    ASSERT_TRUE(v.is_loaded());
    v.show();
    // Steps of 0.25 s: 1.0 s takes 4 frames, 2.5 s takes 10 and 0.0 s none. The small margin keeps
    // rounding from adding a frame.
    for (float t = 0.0f; t < c.watched_seconds - 1e-4f; t += 0.25f) a.frame(0.25f);
    std::string error;
    ASSERT_TRUE(a.service.act(c.action, error)) << error;
    a.frames(2);
    EXPECT_EQ(heard, c.heard);
    EXPECT_FALSE(v.is_loaded());
}

INSTANTIATE_TEST_SUITE_P(Cases, Video, ::testing::ValuesIn(kVideos), CaseName{});

TEST(LocalAds, NewVideoHandlersReplaceTheOldAndOneFullScreenAdIsUpAtATime) {
    Ads a;
    a.ready();
    std::vector<std::string> first, second, inter;
    a.video(first);
    RewardedVideoAd& v = a.video(second);
    EXPECT_EQ(&v, &a.service.rewarded_video()) << "one shared video";
    auto ad = a.interstitial(inter);
    v.load("rewarded-unit");
    ad->load();
    a.frame();
    v.show();
    // The refused show must not use up the interstitial's fill, which the last check of this test
    // confirms.
    ad->show();  // while the video is up: nothing
    EXPECT_EQ(a.service.full_screen()->id, v.id());
    std::string error;
    ASSERT_TRUE(a.service.act(LocalAdService::PlayerAction::finish, error));
    a.frame();
    EXPECT_TRUE(first.empty());
    EXPECT_EQ(second, (std::vector<std::string>{"rewarded", "closed"}));
    EXPECT_TRUE(ad->is_loaded()) << "still loaded, never shown";
}

TEST(LocalAds, HeldLoadsWaitForTheirRelease) {
    Ads a;
    a.ready();
    a.service.set_answer(AdAnswer::hold);
    std::vector<std::string> heard_a, heard_b;
    auto first = a.interstitial(heard_a);
    auto second = a.interstitial(heard_b);
    first->load();
    second->load();
    a.frames(20);
    EXPECT_TRUE(heard_a.empty());
    EXPECT_FALSE(first->is_loaded());
    // The argument chooses the answer for all held loads, here no fill, and the result counts
    // them. Their reports still come with the next frame. A load is released once, so the second
    // call finds none.
    EXPECT_EQ(a.service.release_held(false), 2);
    a.frame();
    EXPECT_EQ(heard_a, std::vector<std::string>{"failed: No fill"});
    EXPECT_EQ(heard_b, std::vector<std::string>{"failed: No fill"});
    EXPECT_EQ(a.service.release_held(true), 0);
}

// The journal of a run through every kind of call and report.
std::string seeded_run(std::uint64_t seed) {
    Ads a(test_settings(0.5), AdTiming::frames, seed);
    a.ready();
    std::vector<std::string> heard;
    auto banner = a.service.create_banner("banner-unit");
    banner->load();
    RewardedVideoAd& v = a.video(heard);
    // The banner's load and two loads in each of 12 turns make 25 draws against a fill of 0.5. The
    // order of the calls is part of the result, so moving a load changes the journal for a given
    // seed.
    for (int i = 0; i < 12; ++i) {
        auto ad = a.interstitial(heard);
        ad->load();
        v.load("rewarded-unit");
        a.frame();
        if (v.is_loaded()) v.show();
        // Waits 0, 1 or 2 frames, at most 0.2 s of a 2.0 s video, so a close here comes early and
        // earns no reward.
        a.frames(i % 3);
        std::string error;
        // The result is ignored on purpose: when the video was not filled nothing is up, and the
        // refusal is expected.
        a.service.act(LocalAdService::PlayerAction::close, error);
        a.frame();
    }
    return a.json();
}

TEST(LocalAds, TheSameSeedGivesTheSameJournalAndAnotherSeedAnother) {
    const std::string once = seeded_run(3);
    EXPECT_EQ(once, seeded_run(3));
    EXPECT_NE(once, seeded_run(4)) << "fill 0.5 over 25 loads draws differently";
    // Equal journals would prove little if every load had ended alike, so the run must contain
    // both a failure and a loaded video.
    EXPECT_NE(once.find("failed interstitial#"), std::string::npos) << once;
    EXPECT_NE(once.find("loaded rewarded#"), std::string::npos) << once;
}

TEST(LocalAds, TheWorkerStartsAfterTheFirstInitialiseAndAnswersWhileFramesRun) {
    Ads a(test_settings(1.0, 0.02), AdTiming::wall);
    std::vector<std::string> heard;
    auto early = a.interstitial(heard);
    early->load();  // before any initialise
    // This failure needs no worker: the hand-over alone delivers it, and the check below finds the
    // worker still not running.
    a.frame();
    EXPECT_FALSE(a.service.worker_running());
    EXPECT_EQ(heard, std::vector<std::string>{"failed: Not initialised"});

    a.service.initialize("app");
    a.service.initialize("app");  // every menu visit does it again
    EXPECT_FALSE(a.service.worker_running()) << "not within the frame that initialised";
    a.frame();
    EXPECT_TRUE(a.service.worker_running());

    // Reports posted by the worker while the main thread runs frames reach
    // their handlers on the main thread, in the order of the loads.
    const std::thread::id main = std::this_thread::get_id();
    std::vector<std::string> order;
    bool off_main = false;
    std::vector<std::shared_ptr<InterstitialAd>> ads;
    a.service.set_answer(AdAnswer::no_fill);
    for (int i = 0; i < 8; ++i) {
        auto ad = a.service.create_interstitial("interstitial-unit");
        // The id is copied into the handler because the loop's handle goes out of scope each turn.
        // The list, the flag and the main thread's id outlive the loop and are used by reference.
        ad->on_failed_to_load([&, id = ad->id()](const AdReport&) {
            off_main |= std::this_thread::get_id() != main;
            order.push_back(id);
        });
        ad->load();
        // Keeps a handle to each ad. Without it the ad would be gone at the end of its turn and
        // its report would stay silent.
        ads.push_back(ad);
    }
    // The latency runs in real time here, so the loop sleeps between its very short frames. It
    // ends once all eight reports are in, or after 2000 turns, at least 2 s against a latency of
    // 0.02 s.
    for (int i = 0; i < 2000 && order.size() < ads.size(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        a.frame(0.001f);
    }
    // Must stop the test on a mismatch, since the loop below indexes order by the number of ads.
    ASSERT_EQ(order.size(), ads.size());
    EXPECT_FALSE(off_main);
    for (std::size_t i = 0; i < ads.size(); ++i) EXPECT_EQ(order[i], ads[i]->id());
}

TEST(LocalAds, ServiceGoesAwayWhileTheWorkerWaitsOnALongLatency) {
    const auto start = std::chrono::steady_clock::now();
    {
        // Lives in its own block so that the service's destruction falls inside the measured time.
        Ads a(test_settings(1.0, 30.0), AdTiming::wall);
        a.ready();
        auto ad = a.service.create_banner("banner-unit");
        ad->load();
        a.frame();  // sent to the worker, which now sleeps for 30 s
        ad.reset();
    }
    // The limit of 5 s leaves room for a slow machine yet is far below the 30 s latency, so it
    // passes only if destruction cuts the worker's wait short.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

}  // namespace
}  // namespace ga::test
