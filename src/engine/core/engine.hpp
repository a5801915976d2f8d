// One game instance: its services, the active scene and the frame loop.
// Two engines can run side by side in one process (tests do); nothing here
// is global.
#pragma once

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "engine/audio_openal/clip_store.hpp"
#include "engine/audio_openal/device.hpp"
#include "engine/core/ad_backend.hpp"
#include "engine/core/assets.hpp"
#include "engine/core/backends.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/frame_probe.hpp"
#include "engine/core/ui_step.hpp"
#include "platform/input.hpp"
#include "platform/log.hpp"
#include "platform/prefs.hpp"
#include "platform/scenes.hpp"

namespace ga {

class SceneImpl;
class Button;
class TemplatePrototypes;

struct EngineConfig {
    Prefs* prefs = nullptr;                       // required
    Log* log = nullptr;                           // required
    const ComponentRegistry* registry = nullptr;  // required
    const AssetLibrary* assets = nullptr;         // required
    // Owned with whoever else holds it (the game instance, a test); null: a
    // service that never has an ad.
    std::shared_ptr<AdBackend> ads;
    audio::Device* audio = nullptr;           // null: a silent device of the engine's own
    const audio::ClipStore* clips = nullptr;  // the clips sources play; null: none sounds
    BackendFactory backends;                  // null makers: worlds that never touch or move
    std::uint64_t seed = 0;
    Vec2 screen{1280.0f, 720.0f};
};

class Engine final : public Services, public SceneManager {
public:
    explicit Engine(const EngineConfig& config);
    ~Engine() override;
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;

    // Services
    Prefs& prefs() override { return *config_.prefs; }
    Log& log() override { return *config_.log; }
    Random& random() override { return random_; }
    const FrameTime& time() const override { return time_; }
    Input& input() override { return input_; }
    SceneManager& scenes() override { return *this; }
    AdService& ads() override;
    AdBackend& ad_backend() { return *config_.ads; }
    Vec2 screen_size() const override { return config_.screen; }
    void set_screen_size(Vec2 s) { config_.screen = s; }

    // SceneManager
    void load(std::string_view name) override;
    int active_build_index() const override;
    Scene* active_scene() override;
    SceneImpl* scene() const { return scene_.get(); }

    // One frame of `dt` seconds: everything from the scene switch to the
    // after-frame steps and the preference flush. Input for the frame must
    // be in input() and typed_text() already; rendering is the caller's. A
    // frame longer than FrameTime::kMaxDelta plays as that long. `dt` must
    // be a finite positive number: checked builds stop at any other; without
    // checks, +infinity plays as kMaxDelta and any other as 0.
    void run_frame(float dt);

    // What was typed for the coming frame; its UI step hands it to the
    // focused field and clears it.
    TypedText& typed_text() { return typed_; }
    // A click on a button, dispatched in the next frame's UI step.
    void queue_click(Button& button) { ui_.queue_click(button); }
    // The active scene's UI laid out now on screen_size(), for drawing and
    // dumps (empty without a scene). Valid until the scene changes.
    const UiTree& ui_layout();
    // What the player sees of the ads now (the drawer's view of them).
    const AdScreen& ad_screen() {
        config_.ads->describe_screen(ad_screen_);
        return ad_screen_;
    }
    // The text field that typing goes to; null when none.
    InputField* focused_field() { return ui_.focused(); }
    // Work handed over from another thread (advertising reports); run at the
    // start of the next per-frame step. Thread-safe.
    void post_to_main(std::function<void()> work);

    const ComponentRegistry& registry() const { return *config_.registry; }
    const AssetLibrary& assets() const { return *config_.assets; }
    audio::Device& audio() const { return *config_.audio; }
    // The device's clip for an asset clip; null when there is none (or no clip store).
    const audio::ClipData* clip_data(const AudioClip* clip) const;
    const BackendFactory& backends() const { return config_.backends; }
    void reseed(std::uint64_t seed) { random_.reseed(seed); }
    // The frame clock back at zero (time, frame count and where the physics
    // steps fall between frames), as a fresh engine starts: a match started
    // after this plays the same whatever this engine ran before. Call
    // between frames.
    void restart_clock() {
        time_ = {};
        physics_time_ = 0.0;
    }

    // Builds every scene into a scratch scene and every template into its
    // kept prototype, without running any step, to report broken data
    // before play starts. Empty when fine.
    std::string validate_assets();
    // The templates as built objects, copied by Scene::instantiate. A
    // template not built by validate_assets is built at its first copy.
    TemplatePrototypes& prototypes() { return *prototypes_; }

    // Shared by the navigation worlds of every scene of this engine (see
    // NavBackend::share_cache).
    std::shared_ptr<BackendCache>& nav_cache() { return nav_cache_; }
    // Lets go of what the backends cache across scenes, so the next scene
    // starts cold (for tests and benchmarks of first-time costs). Scenes
    // made before go on using the old cache.
    void drop_backend_caches() { nav_cache_.reset(); }

    // The frame's after-frame flush hook (the file store writes here).
    void set_end_of_frame_hook(std::function<void()> hook) { end_of_frame_ = std::move(hook); }

    // Told as each phase of run_frame ends (null: nobody). Not owned; must
    // outlive its use here.
    void set_frame_probe(FrameProbe* probe) { probe_ = probe; }

private:
    void switch_scene();
    void phase_ended(FramePhase phase) {
        if (probe_) probe_->phase_ended(phase);
    }

    EngineConfig config_;
    Random random_;
    FrameTime time_;
    Input input_;
    // Declared before the scene, so it outlives the scene's sources.
    std::unique_ptr<audio::Device> own_audio_;
    // Declared before the scene and after the audio device: the prototypes'
    // components live in a scene of their own.
    std::unique_ptr<TemplatePrototypes> prototypes_;
    std::shared_ptr<BackendCache> nav_cache_;
    std::unique_ptr<SceneImpl> scene_;
    std::string pending_load_;
    bool load_requested_ = false;
    double physics_time_ = 0.0;
    UiStep ui_;
    AdScreen ad_screen_;
    AdTouches ad_touches_;
    TypedText typed_;
    std::mutex posted_mutex_;
    std::vector<std::function<void()>> posted_;
    // Swapped with posted_ every frame, so a frame allocates nothing for it.
    std::vector<std::function<void()>> running_posted_;
    std::function<void()> end_of_frame_;
    FrameProbe* probe_ = nullptr;
};

}  // namespace ga
