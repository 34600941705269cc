/*
 * Runs the frame loop and swaps worlds around it. A scene load finds its builder by name, then
 * builds at once or, inside a frame, leaves the name in pendingScene_ for the end of Frame, so the
 * load does not destroy the world whose frame is running. Each build destroys the old world, sets
 * up a new one, fills it and begins it.
 */
#include "runtime/Runtime.h"

#include "runtime/Debug.h"
#include "runtime/LogText.h"
#include "runtime/SceneRegistry.h"
#include "runtime/World.h"

namespace st {

Runtime::Runtime(std::unique_ptr<PreferenceStore> prefs, std::uint64_t seed)
    : prefs_(std::move(prefs)), settings_(*prefs_), random_(seed), world_(std::make_unique<World>(*this)) {}

// Hooks run by the world's teardown can still reach the services and callbacks through this
// runtime, so the world goes while they all exist.
Runtime::~Runtime() { world_.reset(); }

World& Runtime::ResetWorld() {
    world_.reset();  // the old scene goes entirely before the new one is made
    world_ = std::make_unique<World>(*this);
    if (worldSetup_) worldSetup_(*world_);
    return *world_;
}

void Runtime::CloseScene() {
    // A load asked for earlier in the frame would otherwise build a scene again at the end of
    // Frame.
    pendingScene_.clear();
    world_.reset();
    world_ = std::make_unique<World>(*this);
}

void Runtime::AddScene(std::string name, std::function<void(World&)> builder) {
    scenes_[std::move(name)] = std::move(builder);
}

const std::function<void(World&)>* Runtime::FindScene(std::string_view name) const {
    if (auto it = scenes_.find(name); it != scenes_.end()) return &it->second;
    return SceneRegistry::Find(name);
}

void Runtime::BuildScene(const std::string& name) {
    const SceneRegistry::Builder* builder = FindScene(name);
    if (!builder) return;
    World& w = ResetWorld();
    (*builder)(w);
    w.Begin();
}

bool Runtime::LoadScene(std::string name) {
    if (!FindScene(name)) {
        Debug::Log("No scene named \"" + name + "\"");
        return false;
    }
    if (inFrame_)
        pendingScene_ = std::move(name);
    else
        BuildScene(name);
    return true;
}

void Runtime::Frame(float dt) {
    inFrame_ = true;
    mainThread_.Drain();
    world_->Frame(dt);
    inFrame_ = false;
    ++frames_;
    // A store whose disk refused writes tries again now and then: held changes land once there is room.
    constexpr long long kRetryWritesEvery = 300;
    if (frames_ % kRetryWritesEvery == 0 && !prefs_->IsSaving()) prefs_->RetryWrites();
    if (!pendingScene_.empty()) {
        const std::string name = std::exchange(pendingScene_, {});
        BuildScene(name);
    }
}

bool Runtime::OpenUrl(const std::string& url) {
    if (urlOpener_ && urlOpener_(url)) return true;
    Debug::Log("Could not open url: " + LogText(url));
    return false;
}

}  // namespace st
