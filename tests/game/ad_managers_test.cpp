// The game's ad components on the local ad service: the banner's requests by
// orientation, the ads-aware Continue (counter, interstitial, payout), the
// double-reward button's video, and payouts that happen once whatever the
// service reports and whenever.
#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/ads_local/local_ad_service.hpp"
#include "engine/core/dump.hpp"
#include "engine/core/json_writer.hpp"
#include "game/ads/ad_banner_manager.hpp"
#include "game/ads/ad_interstitial_manager.hpp"
#include "game/ads/ad_reward_manager.hpp"
#include "game/match_display/button_manager.hpp"
#include "game/progress/pref_keys.hpp"
#include "platform/audio.hpp"
#include "support/case_name.hpp"
#include "support/match_helpers.hpp"

namespace ga::test {
namespace {

// Runs the ad components against a local ad service whose answers and player actions the tests
// choose, then reads the outcome from the coin balance, the press counter, ad states and the
// service's journal. An AdMatch starts with 100 coins and both ad managers; a test ends the match,
// presses a button, runs frames so that the service's reports are handed over, and then compares.
// The banner tests and the press-counting test build a MatchWorld of their own around the same
// kind of service. Preferences outlast a scene load, which is how balance and counter carry over.
std::shared_ptr<LocalAdService> make_service(KeptLog& log) {
    LocalAdSettings s;
    s.usable = true;
    s.ids = {"app", "banner-unit", "interstitial-unit", "rewarded-unit"};
    // With no latency a load is answered within the two frames run after the managers are added.
    // The two durations below are what the tests' frame counts are measured against.
    s.latency_seconds = 0.0;
    s.interstitial_close_seconds = 0.5;
    s.rewarded_seconds = 1.0;
    return std::make_shared<LocalAdService>(s, AdTiming::frames, 1, log);
}

// A match with both ad managers on an object of their own, as the match
// scene carries them; the service initialised as the menu would have.
class AdMatch {
public:
    // The balance of 100 is the baseline that paid() subtracts, so a test that stores another
    // balance breaks it.
    explicit AdMatch(std::int32_t enable_ads, AdAnswer answer = AdAnswer::fill)
        : service(make_service(service_log)), world(4, nullptr, nullptr, service) {
        world.prefs.set_int(std::string(keys::kEnableAds), enable_ads);
        world.prefs.set_int(std::string(keys::kCoinsTotal), 100);
        service->initialize("app");
        // Must come before the managers are added: their loads start in the frames at the end of
        // this constructor and take the answer set here.
        service->set_answer(answer);
        world.load_match();
        Object& ads = world.engine->scene()->create_object("Ads");
        interstitials = &ads.add_component<AdInterstitialManager>();
        rewards = &ads.add_component<AdRewardManager>();
        Object* audio = world.engine->scene()->find("Audio");
        interstitials->_soundManager = audio;
        rewards->_soundManager = audio;
        world.frames(2);  // start-ups and their loads, then the reports
    }
    // Gives the first player the grabs to be paid for and opens the statistics window; while the
    // match still runs, Continue pays nothing. The grabs must not be zero, since paid() divides by
    // them.
    void end_match(std::int32_t grabs) {
        grabs_ = grabs;
        world.engine->scene()->find_component<Win_Lose_Text>()->coinsTotalPlayers[0] = grabs;
        world.director()._statsWindow->set_active(true);
        world.frames(2);
    }
    // The payout's factor, read from the balance (the payout leaves the match
    // scene at the next frame): 0 none, 1 single, 2 double.
    std::int32_t paid() { return (stars() - 100) / grabs_; }
    std::int32_t stars() { return world.prefs.get_int(keys::kCoinsTotal, -1); }
    // The fallback of -1 tells a counter that was never stored from one stored as 0.
    std::int32_t counter() { return world.prefs.get_int(std::string(keys::kPlayInterstitial), -1); }
    // Looks in the scene that is current at the call, so it belongs before a payout has led out of
    // the match. A missing source counts as not muted.
    bool music_muted() {
        auto* source = world.engine->scene()->find("Audio")->get_component<AudioSource>();
        return source && source->mute;
    }
    std::string journal() {
        JsonWriter w;
        service->write_json(w);
        return w.str();
    }
    // ASSERT_TRUE returns from this helper alone, so after a refused action the calling test
    // records the failure and carries on.
    void act(LocalAdService::PlayerAction a) {
        std::string error;
        ASSERT_TRUE(service->act(a, error)) << error;
    }

    // Members are built in the order they are declared: the log must exist before the service that
    // is given it, and the service before the world. Destruction runs the other way round.
    KeptLog service_log;
    std::shared_ptr<LocalAdService> service;
    MatchWorld world;
    AdInterstitialManager* interstitials = nullptr;
    AdRewardManager* rewards = nullptr;

private:
    // Starts at 1 so that paid() can be asked before end_match: (100 - 100) / 1 gives 0.
    std::int32_t grabs_ = 1;
};

struct ContinueCase {
    const char* name;
    std::int32_t enable_ads;
    std::int32_t counter;
    AdAnswer answer;  // hold: the interstitial never loads
    std::int32_t paid_at_once;
    std::int32_t counter_after;
    const char* interstitial_after;  // its state, "none" when there is none
};

// The largest counter value: one more would overflow, so the press has to leave it as it is.
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Only an enable value of 1 touches the counter; 0 and 2 pay at once and leave it alone. At
// exactly 3 a loaded interstitial is shown, the counter restarts at 1 and the payout waits. If it
// is still loading, the press pays nothing and moves the counter to 4, from where the next press
// pays at once. Where the press pays with ads on, the interstitial ends up destroyed.
const ContinueCase kContinues[] = {
    {"ads_off", 0, 2, AdAnswer::fill, 1, 2, "none"},
    {"ads_neither_on_nor_off", 2, 3, AdAnswer::fill, 1, 3, "none"},
    {"ads_on_counter_0", 1, 0, AdAnswer::fill, 1, 1, "destroyed"},
    {"ads_on_counter_3_loaded", 1, 3, AdAnswer::fill, 0, 1, "shown"},
    {"ads_on_counter_3_not_loaded", 1, 3, AdAnswer::hold, 0, 4, "loading"},
    {"ads_on_counter_4", 1, 4, AdAnswer::fill, 1, 5, "destroyed"},
    {"ads_on_counter_at_the_limit", 1, kMax, AdAnswer::fill, 1, kMax, "destroyed"},
};

class Continue : public ::testing::TestWithParam<ContinueCase> {};

TEST_P(Continue, PaysCountsAndShowsAsTheCounterAndTheAdSay) {
    const ContinueCase& c = GetParam();
    AdMatch m(c.enable_ads, c.answer);
    // Stored after the fixture is built, which is early enough because the press is what reads the
    // counter.
    m.world.prefs.set_int(std::string(keys::kPlayInterstitial), c.counter);
    m.end_match(3);
    m.interstitials->Continue();
    // No frame has run since the press, so these checks see what Continue did by itself, before
    // any report from the service.
    EXPECT_EQ(m.paid(), c.paid_at_once);
    EXPECT_EQ(m.counter(), c.counter_after);
    const auto& ad = m.interstitials->interstitial;
    // With ads off there is no handle to ask about. A destroyed ad still has a state in the
    // service, which is how the paid rows can expect it.
    const std::string state = ad ? ad_state_name(*m.service->state_of(ad->id())) : "none";
    EXPECT_EQ(state, c.interstitial_after);
    EXPECT_EQ(m.music_muted(), std::string(c.interstitial_after) == "shown");
    if (m.service->full_screen()) {
        // The payout comes when the player closes it, once.
        m.world.frames(40);
        // 40 frames of 1/60 s are about 0.67 s, past the 0.5 s close setting, and an interstitial
        // that is merely open has still paid nothing.
        EXPECT_EQ(m.paid(), 0);
        m.act(LocalAdService::PlayerAction::close);
        // The close is reported in a frame, not inside act, so the payout needs this one: 100 + 3
        // grabs gives 103.
        m.world.frames(1);
        EXPECT_EQ(m.paid(), 1);
        EXPECT_EQ(m.stars(), 103);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, Continue, ::testing::ValuesIn(kContinues), CaseName{});

// The counter goes 0, 1, 2, 3 over the first four presses, and the fourth finds 3 and shows the
// ad. That restarts it at 1, so presses five and six raise it to 3 again and the seventh shows the
// next.
TEST(ContinueCounter, FromAFreshStoreTheFourthPressShowsTheInterstitialThenEveryThird) {
    std::vector<int> shown_on;
    KeptLog log;
    auto service = make_service(log);
    MatchWorld world(4, nullptr, nullptr, service);
    world.prefs.set_int(std::string(keys::kEnableAds), 1);
    service->initialize("app");
    for (int press = 1; press <= 10; ++press) {
        // A new match and a new manager for each press: the count can only carry over through the
        // preferences.
        world.load_match();
        Object& ads = world.engine->scene()->create_object("Ads");
        auto& interstitials = ads.add_component<AdInterstitialManager>();
        world.frames(2);
        world.director()._statsWindow->set_active(true);
        world.frames(2);
        interstitials.Continue();
        if (service->full_screen()) {
            shown_on.push_back(press);
            world.frames(40);
            std::string error;
            ASSERT_TRUE(service->act(LocalAdService::PlayerAction::close, error)) << error;
            world.frames(1);
        }
        // Holds both after a press that paid directly and after one whose payout waited for the
        // close.
        EXPECT_EQ(world.engine->scene()->find_component<ButtonManager>()->_playerWatchedAd, 1) << "press " << press;
    }
    EXPECT_EQ(shown_on, (std::vector<int>{4, 7, 10}));
}

struct RewardCase {
    const char* name;
    std::int32_t enable_ads;
    AdAnswer answer;
    float watched_seconds;  // of frame time with the video up (frames of 1/60 s)
    bool close;             // then the player closes it
    std::int32_t paid;
};

// The video lasts 1 s. 1.1 s of frames earns the double payout whether or not it is closed, while
// closing at 0.5 s leaves the single one. Without a loaded video the press pays nothing, and with
// ads not set to 1 it pays double with no video at all.
const RewardCase kRewards[] = {
    // The close is handed over in the menu, after the payout left the match:
    // the handlers' check must hold across the scene switch.
    {"watched_and_closed", 1, AdAnswer::fill, 1.1f, true, 2},
    {"watched_still_open", 1, AdAnswer::fill, 1.1f, false, 2},
    {"closed_early", 1, AdAnswer::fill, 0.5f, true, 1},
    {"not_loaded", 1, AdAnswer::hold, 2.0f, false, 0},
    {"ads_off", 0, AdAnswer::fill, 0.0f, false, 2},
    {"ads_neither_on_nor_off", 5, AdAnswer::fill, 0.0f, false, 2},
};

class Reward : public ::testing::TestWithParam<RewardCase> {};

TEST_P(Reward, PaysDoubleOnlyForAWatchedVideo) {
    const RewardCase& c = GetParam();
    AdMatch m(c.enable_ads, c.answer);
    m.end_match(4);
    m.rewards->WatchAds();
    // Muting follows the video really being up, so an enabled press with nothing loaded must leave
    // the music playing.
    EXPECT_EQ(m.music_muted(), c.enable_ads == 1 && c.answer == AdAnswer::fill);
    // 1.1 s becomes 66 frames and 0.5 s becomes 30; the ads-off rows run none here.
    m.world.frames(static_cast<int>(c.watched_seconds * 60.0f));
    if (c.close) m.act(LocalAdService::PlayerAction::close);
    m.world.frames(2);
    EXPECT_EQ(m.paid(), c.paid);
    // paid() divides whole numbers and drops the remainder: a balance of 107 with 4 grabs would
    // still read as 1. The exact balance catches that.
    EXPECT_EQ(m.stars(), 100 + 4 * c.paid);
}

INSTANTIATE_TEST_SUITE_P(Cases, Reward, ::testing::ValuesIn(kRewards), CaseName{});

TEST(AdPayouts, WithEveryLoadFailingTheMatchGoesOnAndPaysOnceAtItsEnd) {
    AdMatch m(1, AdAnswer::no_fill);
    m.world.frames(30);
    EXPECT_EQ(m.paid(), 0) << "two failed loads during the match paid nothing";
    EXPECT_NE(m.journal().find("failed interstitial#"), std::string::npos);
    EXPECT_NE(m.journal().find("failed rewarded#"), std::string::npos);
    m.end_match(2);
    m.rewards->WatchAds();  // not loaded: nothing
    EXPECT_EQ(m.paid(), 0);
    m.interstitials->Continue();
    // The second press comes before any frame, while the match scene still stands, and must not
    // add a second payout: the balance ends at 102, not 104.
    m.interstitials->Continue();
    m.world.frames(2);
    EXPECT_EQ(m.paid(), 1);
    EXPECT_EQ(m.stars(), 102);
}

TEST(AdPayouts, AReportAfterTheSceneWasLeftDoesNothing) {
    AdMatch m(1);
    // A counter of 3 is what makes the next press show the interstitial and hold back the payout.
    m.world.prefs.set_int(std::string(keys::kPlayInterstitial), 3);
    m.end_match(5);
    m.interstitials->Continue();  // the interstitial is up
    m.world.frames(40);
    m.act(LocalAdService::PlayerAction::close);
    m.world.engine->load("01 StartMenu");  // left before the close is handed over
    m.world.frames(3);
    // Had the late close still paid, the 5 grabs would have made this 105.
    EXPECT_EQ(m.stars(), 100);
}

TEST(AdPayouts, TwoMatchesShareTheVideoAndOnlyTheCurrentOnePays) {
    AdMatch m(1);
    AdRewardManager* first = m.rewards;
    // Taken before the next load_match, which replaces the scene that the first manager belongs
    // to.
    RewardedVideoAd* video = first->rewardBasedVideo;
    m.interstitials->Continue();  // during the match: the guard pays nothing
    m.world.load_match();
    Object& ads = m.world.engine->scene()->create_object("Ads");
    auto& second = ads.add_component<AdRewardManager>();
    m.world.frames(2);
    // Both managers hold the same video object, so its reports could reach handlers from either
    // match.
    EXPECT_EQ(second.rewardBasedVideo, video);
    m.end_match(6);
    second.WatchAds();
    // Ends the video without running its second of frames. One double payout for 6 grabs gives
    // 112, and anything paid on top would show in the balance.
    m.act(LocalAdService::PlayerAction::finish);
    m.world.frames(2);
    EXPECT_EQ(m.paid(), 2);
    EXPECT_EQ(m.stars(), 112);
}

struct BannerCase {
    const char* name;
    std::vector<DeviceOrientation> frames;  // the orientation in each frame
    int requests;
};

using O = DeviceOrientation;
// The first frame makes a request whatever the orientation, and landscape_left adds one more,
// once. Turning back to portrait or staying in landscape_left adds none, so no row goes above 2.
const BannerCase kBanners[] = {
    {"portrait_then_landscape_left_then_portrait", {O::portrait, O::portrait, O::landscape_left, O::portrait}, 2},
    {"portrait_only", {O::portrait, O::portrait, O::portrait}, 1},
    {"landscape_left_first", {O::landscape_left, O::landscape_left, O::landscape_left}, 2},
    {"face_up_then_landscape_left", {O::face_up, O::face_up, O::landscape_left, O::landscape_left}, 2},
    {"landscape_right_counts_as_neither", {O::landscape_right, O::landscape_right}, 1},
};

class Banner : public ::testing::TestWithParam<BannerCase> {};

TEST_P(Banner, RequestsByOrientationAtMostTwiceAVisit) {
    const BannerCase& c = GetParam();
    KeptLog log;
    auto service = make_service(log);
    MatchWorld world(1, nullptr, nullptr, service);
    world.prefs.set_int(std::string(keys::kEnableAds), 1);
    // The menu scene's own banner manager; its first frame sees the first orientation.
    world.engine->input().set_orientation(c.frames.front());
    world.engine->load("01 StartMenu");
    world.frames(1);
    auto& banner = *world.engine->scene()->find_component<AdBannerManager>();
    // Starts at 1 because the first orientation was already used by the frame that followed the
    // load.
    for (std::size_t i = 1; i < c.frames.size(); ++i) {
        world.engine->input().set_orientation(c.frames[i]);
        world.frames(1);
    }
    JsonWriter w;
    service->write_json(w);
    const std::string j = w.str();
    int creates = 0;
    int destroys = 0;
    // Stepping one past each match keeps find from returning the same entry again.
    for (std::size_t at = 0; (at = j.find("\"create banner#", at)) != std::string::npos; ++at) ++creates;
    for (std::size_t at = 0; (at = j.find("\"destroy banner#", at)) != std::string::npos; ++at) ++destroys;
    EXPECT_EQ(creates, c.requests) << j;
    EXPECT_EQ(destroys, c.requests - 1) << "each later request first destroys the banner held";
    EXPECT_EQ(banner.adUnitIdTop, "banner-unit");
    EXPECT_NE(j.find("\"initialise app\""), std::string::npos);
    // Dumps show the handles by the ad's id.
    EXPECT_NE(dump_object(banner.object()).find("\"bannerViewTop\":\"" + banner.bannerViewTop->id() + "\""),
              std::string::npos)
        << dump_object(banner.object());
    EXPECT_NE(dump_object(banner.object()).find("\"bannerViewBottom\":null"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, Banner, ::testing::ValuesIn(kBanners), CaseName{});

TEST(BannerOff, AdsOffMakesNoCallAndABannerOutsideTheMenuIsNeverMade) {
    KeptLog log;
    auto service = make_service(log);
    MatchWorld world(1, nullptr, nullptr, service);
    world.prefs.set_int(std::string(keys::kEnableAds), 0);
    world.engine->load("01 StartMenu");
    world.frames(3);
    JsonWriter off;
    service->write_json(off);
    // The journal also records the initialise call, so an empty one shows that with ads off not
    // even that was made.
    EXPECT_NE(off.str().find("\"journal\":[]"), std::string::npos) << off.str();

    // Ads are on from here, so a missing banner is down to the scene and not to the preference.
    world.prefs.set_int(std::string(keys::kEnableAds), 1);
    world.load_match();
    auto& in_match = world.engine->scene()->create_object("Ads").add_component<AdBannerManager>();
    world.frames(3);
    EXPECT_FALSE(in_match.bannerViewTop);
}

}  // namespace
}  // namespace ga::test
