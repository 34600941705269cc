#pragma once
// One game in a test process: a GameContext of its own (bus, analytics, stick textures, debug log,
// UI pictures), a runtime on an in-memory store that loads "mainscene" with Bullet and the UI
// event system, and an analytics recorder. Several live side by side without seeing each other:
// every call into a game goes through Frame or In, which make its context current.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>

#include "core/GameContext.h"
#include "core/LogsManager.h"
#include "physics/BulletPhysics.h"
#include "runtime/Input.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "scene/MainScene.h"
#include "support/AnalyticsRecorder.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/UiEventSystem.h"

namespace st::test {

class TestSession {
public:
    /// What a frame's player does before the frame runs (press, drag, a built-in player's Feed).
    using Feed = std::function<void(World&, Input&)>;
    static constexpr float kDt = 1.0f / 60.0f;

    /// Loads the scene with `seed` for its random draws; the home page starts in the first Frame.
    explicit TestSession(std::uint64_t seed = 0, SceneConfig config = {}) {
        const GameContext::Scope current(context_);
        LogsManager::SetServices(&analytics_, &analytics_);
        auto prefs = std::make_unique<MemoryPreferenceStore>();
        prefs_ = prefs.get();
        runtime_ = std::make_unique<Runtime>(std::move(prefs), seed);
        runtime_->SetWorldSetup([](World& w) {
            w.SetPhysics(std::make_unique<BulletPhysics>(w));
            w.SetUi(std::make_unique<UiEventSystem>(w));
        });
        runtime_->AddScene(kMainScene, [config = std::move(config)](World& w) { BuildMainScene(w, config); });
        runtime_->LoadScene(kMainScene);
    }
    ~TestSession() {
        const GameContext::Scope current(context_);
        runtime_.reset();  // the scene goes while its bus and services are still there
        LogsManager::SetServices(nullptr, nullptr);
    }
    TestSession(const TestSession&) = delete;
    TestSession& operator=(const TestSession&) = delete;

    /// One frame of `dt` seconds with this game's context current; `feed` gives its input.
    void Frame(const Feed& feed = {}, float dt = kDt) {
        const GameContext::Scope current(context_);
        runtime_->input().BeginFrame();
        if (feed) feed(runtime_->world(), runtime_->input());
        runtime_->Frame(dt);
    }
    /// Runs `work` with this game's context current (emit on its bus, read its textures, ...).
    template <class F>
    decltype(auto) In(F&& work) {
        const GameContext::Scope current(context_);
        return std::forward<F>(work)();
    }

    GameContext& context() { return context_; }
    Runtime& runtime() { return *runtime_; }
    World& world() { return runtime_->world(); }
    AnalyticsRecorder& analytics() { return analytics_; }
    MemoryPreferenceStore& prefs() { return *prefs_; }

private:
    GameContext context_;  // first made, last gone
    AnalyticsRecorder analytics_;
    MemoryPreferenceStore* prefs_ = nullptr;  // owned by the runtime
    std::unique_ptr<Runtime> runtime_;
};

}  // namespace st::test
