#pragma once
// One run of the game without its process: the stores, logs and analytics in a data directory,
// the simulated ad networks, the scene, the built-in player and the report's observer, and the
// frame loop that drives them. The game's main loop and the benchmarks run this same frame.
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>

#include "app/ClassicBot.h"
#include "app/GameOptions.h"
#include "app/OnlineBot.h"
#include "app/ProgressWatch.h"
#include "app/RunObserver.h"
#include "app/RunReport.h"
#include "app/SaveWatch.h"
#include "app/ShopBot.h"
#include "app/StackingBot.h"

namespace st {

class BoardRecordingSource;
class GameContext;
class SimulatedAdNetworkA;
class SimulatedAdNetworkB;
class JsonLinesPrimaryAnalytics;
class JsonLinesSecondaryAnalytics;
class Input;
class RenderSystem;
class Runtime;
class SoundSystem;
class VibrationSystem;
class World;

/// What a windowed run draws, sounds and vibrates with; not owned, and all outlive the session.
struct SessionSystems {
    RenderSystem* renderer = nullptr;
    SoundSystem* sounds = nullptr;
    VibrationSystem* vibration = nullptr;
    BoardRecordingSource* boardRecording = nullptr;  // the run's games for the boards; none sends none
};

class GameSession {
public:
    /// The frame time of headless runs, which therefore repeat exactly.
    static constexpr float kFixedDt = 1.0f / 60.0f;

    /// Opens the stores and logs in `dataDir`, which must exist, and loads "mainscene"; the start
    /// page opens in the first frame. Sessions of one process share nothing: each has its own
    /// GameContext, current while it builds, runs a frame or closes.
    GameSession(const GameOptions& options, const std::filesystem::path& dataDir, SessionSystems systems = {});
    /// The scene goes first, then the networks it listens to, then the stores and logs.
    ~GameSession();
    GameSession(const GameSession&) = delete;
    GameSession& operator=(const GameSession&) = delete;

    /// One frame of `dt` seconds: input, the built-in player, the world (drawn, with a renderer),
    /// the networks' clock, the observer. False, without running a frame, once the run is over
    /// (quit, a limit, the player done, or the player getting nowhere: ProgressWatch).
    bool Frame(float dt = kFixedDt);
    bool Over() const;
    /// Why the built-in player was stopped for getting nowhere (also in the debug log); empty otherwise.
    const std::string& Stalled() const { return stalled_; }
    /// The summary of the run so far.
    RunReport Report() const;
    Runtime& runtime() { return *runtime_; }
    /// The bus, analytics, textures, debug log and pictures of this session's game; make it
    /// current (GameContext::Scope) to reach them from outside Frame.
    GameContext& context() { return *context_; }
    /// A whole frame of a loop that also draws and presents (a window's), `ms` from the start of
    /// the frame to the end of its swap: the report's frame times are then these.
    void CountWholeFrame(double ms) { wholeFrames_.Add(ms); }
    /// Input of a player other than the built-in one (benchmarks), given each frame after it.
    void SetInputFeed(std::function<void(World&, Input&)> feed) { feed_ = std::move(feed); }

private:
    BotProgress Progress() const;
    void WatchProgress(double dt);

    GameOptions options_;
    std::unique_ptr<GameContext> context_;  // first made, last gone
    std::unique_ptr<JsonLinesPrimaryAnalytics> primary_;
    std::unique_ptr<JsonLinesSecondaryAnalytics> secondary_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<SimulatedAdNetworkA> networkA_;
    std::unique_ptr<SimulatedAdNetworkB> networkB_;
    RunObserver observer_;
    SaveWatch saveWatch_;
    std::optional<ClassicBot> bot_;
    std::optional<OnlineBot> onlineBot_;
    std::optional<StackingBot> stackingBot_;  // for the stacking games
    std::optional<ShopBot> shopBot_;          // in the shop
    ProgressWatch progress_;                  // of whichever plays
    bool adsCameUp_ = false;                  // an advertisement has been on screen in this run
    std::string stalled_;
    std::function<void(World&, Input&)> feed_;
    FrameTimes frameTimes_;   // the simulation's
    FrameTimes wholeFrames_;  // with drawing and presenting, when the loop counts them
    std::chrono::steady_clock::time_point wallStart_;
    double gameSeconds_ = 0;
};

}  // namespace st
