#include "engine/core/engine.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio_openal/null_device.hpp"
#include "engine/core/prototypes.hpp"
#include "engine/core/scene_impl.hpp"
#include "engine/core/scene_loader.hpp"
#include "platform/checks.hpp"
#include "platform/ui.hpp"

namespace ga {

namespace {

// An advertising service that never has an ad: no load is ever answered.
class NoAds final : public AdBackend {
    static const std::string& none() {
        static const std::string id = "none";
        return id;
    }
    class Banner final : public BannerAd {
        const std::string& id() const override { return none(); }
        void load() override {}
        void destroy() override {}
    };
    class Interstitial final : public InterstitialAd {
        const std::string& id() const override { return none(); }
        void on_failed_to_load(AdHandler) override {}
        void on_closed(AdHandler) override {}
        void load() override {}
        bool is_loaded() const override { return false; }
        void show() override {}
        void destroy() override {}
    };
    class Rewarded final : public RewardedVideoAd {
        const std::string& id() const override { return none(); }
        void on_failed_to_load(AdHandler) override {}
        void on_rewarded(AdHandler) override {}
        void on_closed(AdHandler) override {}
        void load(std::string_view) override {}
        bool is_loaded() const override { return false; }
        void show() override {}
    };

public:
    const AdSettings& settings() const override { return settings_; }
    void initialize(std::string_view) override {}
    std::shared_ptr<BannerAd> create_banner(std::string_view) override { return std::make_shared<Banner>(); }
    std::shared_ptr<InterstitialAd> create_interstitial(std::string_view) override {
        return std::make_shared<Interstitial>();
    }
    RewardedVideoAd& rewarded_video() override { return rewarded_; }
    void attach(const FrameTime&) override {}
    void detach() override {}
    void hand_over_reports() override {}

private:
    AdSettings settings_;
    Rewarded rewarded_;
};

// However far the physics clock has fallen behind (a slow first frame), one
// frame catches up at most this much, so a stall never triggers a burst of
// steps.
constexpr double kMaxPhysicsCatchUp = FrameTime::kMaxDelta;

// What every step of a frame sees as its time: at most kMaxDelta. Every
// caller passes a checked time (the window's clock, --frame-time, a script's
// "dt"), so one that is not a finite positive number is the caller's fault.
// Without checks it plays as 0 (NaN, zero, negative) or as kMaxDelta
// (+infinity): it would otherwise run the clocks backwards or poison them.
float played_frame_time(float dt) {
    GA_CHECK(std::isfinite(dt) && dt > 0.0f, [dt] {
        char shown[32];
        std::snprintf(shown, sizeof shown, "%g", static_cast<double>(dt));
        return "frame time " + std::string(shown) + " s is not a finite positive number";
    }());
    if (!(dt > 0.0f)) return 0.0f;
    return std::min(dt, FrameTime::kMaxDelta);
}

}  // namespace

Engine::Engine(const EngineConfig& config) : config_(config), random_(config.seed) {
    if (!config_.ads) config_.ads = std::make_shared<NoAds>();
    config_.ads->attach(time_);
    if (!config_.audio) {
        own_audio_ = std::make_unique<audio::NullDevice>();
        config_.audio = own_audio_.get();
    }
    prototypes_ = std::make_unique<TemplatePrototypes>(*this);
}

Engine::~Engine() {
    scene_.reset();  // the scene's ads go first, then the service lets go of our clock
    prototypes_.reset();
    config_.ads->detach();
}

AdService& Engine::ads() { return *config_.ads; }

const audio::ClipData* Engine::clip_data(const AudioClip* clip) const {
    if (clip == nullptr || config_.clips == nullptr) return nullptr;
    return config_.clips->find(clip->name);
}

void Engine::load(std::string_view name) {
    pending_load_ = std::string(name);
    load_requested_ = true;
}

int Engine::active_build_index() const { return scene_ ? scene_->build_index() : -1; }

Scene* Engine::active_scene() { return scene_.get(); }

const UiTree& Engine::ui_layout() {
    static const UiTree kNoUi;
    if (!scene_) return kNoUi;
    return ui_.lay_out(*scene_, config_.screen);
}

void Engine::post_to_main(std::function<void()> work) {
    std::lock_guard<std::mutex> lock(posted_mutex_);
    posted_.push_back(std::move(work));
}

void Engine::switch_scene() {
    load_requested_ = false;
    const SceneDef* scene_def = config_.assets->find_scene(pending_load_);
    if (!scene_def) {
        log().error("scene \"" + pending_load_ + "\" does not exist; staying in the current scene");
        return;
    }
    // Build the new scene completely before letting go of the old one, so
    // broken data leaves the game where it was.
    auto next = std::make_unique<SceneImpl>(*this, scene_def->name, scene_def->build_index);
    next->set_building(true);
    if (std::optional<LoadError> err = build_scene_objects(*next, *scene_def)) {
        next->set_building(false);
        log().error(err->line() + "; staying in the current scene");
        return;
    }
    next->set_building(false);
    ui_.scene_changed();
    scene_.reset();
    scene_ = std::move(next);
    scene_->activate_built(0);
}

void Engine::run_frame(float requested_dt) {
    const float dt = played_frame_time(requested_dt);
    time_.delta = dt;
    time_.time += static_cast<double>(dt);
    ++time_.frame;

    if (load_requested_) {
        switch_scene();
        phase_ended(FramePhase::scene_switch);
    }
    // While a full-screen ad is up, the frame's touches and clicks are its
    // alone: neither the scene's UI nor game code sees them. The frames go
    // on under it (a video's reward is polled by the scene).
    if (config_.ads->full_screen_up()) {
        config_.ads->describe_screen(ad_screen_);
        if (ad_touches_.route(*ad_screen_.full_screen, config_.screen, input_.touches())) config_.ads->press_close();
        input_.touches().clear();
        ui_.drop_queued_clicks();
    } else {
        ad_touches_.reset();
    }
    SceneImpl* scene = scene_.get();
    if (scene) {
        scene->run_pending_starts();
        phase_ended(FramePhase::starts);

        // Fixed physics steps: as many as fit into the time that has passed.
        physics_time_ = std::max(physics_time_, time_.time - kMaxPhysicsCatchUp);
        while (physics_time_ + static_cast<double>(FrameTime::kPhysicsStep) <= time_.time + 1e-9) {
            physics_time_ += static_cast<double>(FrameTime::kPhysicsStep);
            scene->run_physics_step();
            phase_ended(FramePhase::physics_step);
            if (scene_.get() != scene) break;
        }

        // Advertising reports, then the UI step (typing, touches, clicks),
        // then the per-frame steps.
        config_.ads->hand_over_reports();
        {
            std::lock_guard<std::mutex> lock(posted_mutex_);
            running_posted_.swap(posted_);
        }
        for (auto& work : running_posted_) work();
        running_posted_.clear();
        ui_.run(*scene, config_.screen, input_.touches(), typed_);
        phase_ended(FramePhase::ui);

        scene->run_frame_steps();
        phase_ended(FramePhase::frame_steps);
        scene->run_sequences();
        phase_ended(FramePhase::sequences);
        scene->run_crowd(dt);
        phase_ended(FramePhase::crowd);
        scene->run_animators(static_cast<float>(time_.time));
        phase_ended(FramePhase::animators);
        scene->run_after_frame_steps();
        phase_ended(FramePhase::after_frame);
        scene->run_removals();
        phase_ended(FramePhase::removals);
        scene->sync_audio();
    } else {
        physics_time_ = time_.time;
    }
    typed_.clear();  // used up (without a scene, typing goes nowhere)
    config_.audio->update(dt);
    phase_ended(FramePhase::audio);
    if (end_of_frame_) end_of_frame_();
    phase_ended(FramePhase::end_of_frame);
}

std::string Engine::validate_assets() {
    // Nothing is activated in these scratch scenes, so nothing would ever
    // reach a collision or navigation world: they get none (making a
    // collision world is most of a scratch scene's cost).
    constexpr auto kNoWorlds = SceneImpl::Worlds::none;
    for (const auto& [name, scene_def] : config_.assets->scenes()) {
        SceneImpl scratch(*this, scene_def->name, scene_def->build_index, kNoWorlds);
        scratch.set_building(true);
        if (auto err = build_scene_objects(scratch, *scene_def)) return err->line();
    }
    for (const auto& [name, t] : config_.assets->templates()) {
        if (const std::string& bad = prototypes_->build(*t); !bad.empty()) return bad;
    }
    return {};
}

}  // namespace ga
