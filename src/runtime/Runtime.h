#pragma once
// The game runtime: owns the services (input, preferences, random draws, the main-thread
// queue) and the current world, runs frames, and swaps worlds on a scene load. State that
// must survive a reload lives here or in the static services, never in a world.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "runtime/DeviceCameras.h"
#include "runtime/HttpClient.h"
#include "runtime/Input.h"
#include "runtime/MainThreadQueue.h"
#include "runtime/PlayerSettings.h"
#include "runtime/PreferenceStore.h"
#include "runtime/Random.h"

namespace st {

class World;
class FreshStarts;

class Runtime {
public:
    /// Takes ownership of the preference store (an in-memory one for tests).
    explicit Runtime(std::unique_ptr<PreferenceStore> prefs, std::uint64_t seed = 0);
    ~Runtime();
    Runtime(const Runtime&) = delete;
    Runtime& operator=(const Runtime&) = delete;

    Input& input() { return input_; }
    PreferenceStore& prefs() { return *prefs_; }
    PlayerSettings& settings() { return settings_; }
    Random& random() { return random_; }
    MainThreadQueue& mainThread() { return mainThread_; }

    /// The current world; an empty one until a scene is loaded.
    World& world() { return *world_; }
    /// Builds the named scene now if no frame is running, else at the end of this frame.
    /// Returns false (and logs) when no scene has that name.
    bool LoadScene(std::string name);
    /// Replaces the world by an empty one set up for a scene (tests build theirs by hand).
    World& ResetWorld();
    /// Drops the scene for good: the world left in its place is bare, with no systems.
    void CloseScene();
    /// Called for every new world before its builder runs (physics, UI, back ends).
    void SetWorldSetup(std::function<void(World&)> setup) { worldSetup_ = std::move(setup); }
    /// A scene of this runtime alone, found before the process's (SceneRegistry) of that name:
    /// two games in one process each build theirs with their own services.
    void AddScene(std::string name, std::function<void(World&)> builder);

    /// One frame: main-thread work posted by other threads, then the world's frame, then
    /// a pending scene load. The driver feeds input before calling it.
    void Frame(float dt);
    long long FrameCount() const { return frames_; }

    void Quit() { quit_ = true; }
    bool QuitRequested() const { return quit_; }

    /// Opens an address with the system's handler, which the app sets; false (and logged) when
    /// there is none or it refuses the address.
    bool OpenUrl(const std::string& url);
    void SetUrlOpener(std::function<bool(const std::string&)> opener) { urlOpener_ = std::move(opener); }
    /// The application's identifier, as its store page names it.
    const std::string& ApplicationId() const { return applicationId_; }
    void SetApplicationId(std::string id) { applicationId_ = std::move(id); }
    /// The HTTP client the app sets; nullptr when there is none (most tests).
    HttpClient* http() const { return http_.get(); }
    void SetHttp(std::unique_ptr<HttpClient> http) { http_ = std::move(http); }
    /// The device's cameras, which the app sets only when asked to; nullptr otherwise.
    DeviceCameras* cameras() const { return cameras_.get(); }
    void SetCameras(std::unique_ptr<DeviceCameras> cameras) { cameras_ = std::move(cameras); }
    /// Where board games begin afresh (not owned); nullptr, as in most tests, begins them in place.
    FreshStarts* freshStarts() const { return freshStarts_; }
    void SetFreshStarts(FreshStarts* starts) { freshStarts_ = starts; }

private:
    void BuildScene(const std::string& name);
    const std::function<void(World&)>* FindScene(std::string_view name) const;

    Input input_;
    std::unique_ptr<PreferenceStore> prefs_;
    PlayerSettings settings_;
    Random random_;
    MainThreadQueue mainThread_;
    std::unique_ptr<HttpClient> http_;        // after the queue it posts to, so it stops first
    std::unique_ptr<DeviceCameras> cameras_;  // before the world, whose textures it outlives
    std::unique_ptr<World> world_;
    FreshStarts* freshStarts_ = nullptr;
    std::function<void(World&)> worldSetup_;
    std::map<std::string, std::function<void(World&)>, std::less<>> scenes_;
    std::function<bool(const std::string&)> urlOpener_;
    std::string applicationId_ = "com.sticktower.game";
    std::string pendingScene_;
    bool inFrame_ = false;
    bool quit_ = false;
    long long frames_ = 0;
};

}  // namespace st
