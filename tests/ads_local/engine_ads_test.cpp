// The advertising service inside the engine's frame: reports reach their
// handlers at the start of the per-frame step after their request, before
// any component's per-frame step sees the ad; the service outlives scenes,
// and the ads of a scene that is left report nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ads_local/local_ad_service.hpp"
#include "platform/ads.hpp"
#include "platform/fields.hpp"
#include "support/test_world.hpp"

namespace ga::test {
namespace {

using Journal = std::vector<std::string>;

// Loads an interstitial at start-up and notes, per frame, whether it is
// loaded; its handler notes the frame it ran in.
class AdUser : public Component {
public:
    explicit AdUser(Journal* j) : journal(j) {}
    Journal* journal;
    std::shared_ptr<InterstitialAd> ad;

    std::string frame() const { return std::to_string(services().time().frame); }
    void on_start() override {
        AdService& ads = services().ads();
        ads.initialize(ads.settings().app_id);
        ad = ads.create_interstitial(ads.settings().interstitial_unit_id);
        ad->on_failed_to_load(
            [this](const AdReport& r) { journal->push_back("failed " + r.message + " @" + frame()); });
        ad->on_closed([this](const AdReport&) { journal->push_back("closed @" + frame()); });
        ad->load();
        journal->push_back("load @" + frame());
    }
    void on_frame() override {
        journal->push_back(std::string(ad->is_loaded() ? "loaded" : "not loaded") + " @" + frame());
    }
};

class EngineAds : public ::testing::Test {
protected:
    void SetUp() override {
        LocalAdSettings s;
        s.usable = true;
        s.ids = {"app", "banner-unit", "interstitial-unit", "rewarded-unit"};
        s.latency_seconds = 0.0;
        s.interstitial_close_seconds = 0.0;
        service = std::make_shared<LocalAdService>(s, AdTiming::frames, 1, world.log);
        world.registry.add<AdUser>("AdUser", [this] { return std::make_unique<AdUser>(&journal); });
        world.add_scene(R"({"name": "S", "buildIndex": 0, "objects": [
            {"name": "A", "components": [{"type": "AdUser"}]}]})");
        world.add_scene(R"({"name": "T", "buildIndex": 1, "objects": []})");
        world.start({}, service);
    }
    Journal take() { return std::exchange(journal, {}); }

    Journal journal;
    TestWorld world;  // after the journal: its scenes' handlers write into it
    std::shared_ptr<LocalAdService> service;
};

TEST_F(EngineAds, AReportIsHandedOverBeforeThePerFrameStepsOfTheNextFrame) {
    world.load("S");
    EXPECT_EQ(take(), (Journal{"load @1", "not loaded @1"}));
    world.frames(2);
    EXPECT_EQ(take(), (Journal{"loaded @2", "loaded @3"}));

    service->set_answer(AdAnswer::no_fill);
    world.engine->scene()->find_component<AdUser>()->ad->load();
    world.frames(1);
    EXPECT_EQ(take(), (Journal{"failed No fill @4", "not loaded @4"}));
}

TEST_F(EngineAds, TheAdsOfASceneThatIsLeftReportNothingAndTheServiceGoesOn) {
    world.load("S");
    world.frames(1);
    AdUser* user = world.engine->scene()->find_component<AdUser>();
    user->ad->show();
    std::string error;
    ASSERT_TRUE(service->act(LocalAdService::PlayerAction::close, error)) << error;
    world.load("T");  // frame 3: the close would be handed over after the switch
    world.frames(2);
    EXPECT_EQ(take(), (Journal{"load @1", "not loaded @1", "loaded @2"}));
    EXPECT_TRUE(service->worker_running());
    world.load("S");
    world.frames(1);
    EXPECT_EQ(take(), (Journal{"load @6", "not loaded @6", "loaded @7"}));
}

}  // namespace
}  // namespace ga::test
