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
#include "app/RunSettings.h"
#include "app/SaveWatch.h"
#include "app/ShopBot.h"
#include "app/StackingBot.h"

namespace st {

class BoardRecordingSource;
struct AdNetworkConfig;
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
    /// Told, in the frame a board game begins afresh and before that frame's input, what the
    /// game starts from: a run started with these settings begins it the same way.
    std::function<void(const RunSettings&)> beganAfresh = {};
    /// Board games begin each in a fresh scene (FreshStarts), so that each replays on its own.
    bool freshStarts = false;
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
    /// Games ended so far, on any page.
    int GamesOver() const { return observer_.GamesOver(); }
    /// The last frame was a fresh scene's first, begun for a board game, and was not drawn (it
    /// would show that scene's home page, which the game's page follows in the next frame): a
    /// loop that presents keeps the last picture.
    bool BeganAfreshThisFrame() const { return gamesAfresh_ > 0 && sceneFrames_ == 1; }
    Runtime& runtime() { return *runtime_; }
    /// The bus, analytics, textures, debug log and pictures of this session's game; make it
    /// current (GameContext::Scope) to reach them from outside Frame.
    GameContext& context() { return *context_; }
    /// A whole frame of a loop that also draws and presents (a window's), `ms` from the start of
    /// the frame to the end of its swap: the report's frame times are then these.
    void CountWholeFrame(double ms) { wholeFrames_.Add(ms); }
    /// Input of a player other than the built-in one (benchmarks), given each frame after it.
    void SetInputFeed(std::function<void(World&, Input&)> feed) { feed_ = std::move(feed); }

    /// The seed of the `n`th game (from 1) a run seeded `runSeed` begins afresh.
    static std::uint64_t GameSeed(std::uint64_t runSeed, std::uint64_t n);

private:
    class Starts;
    BotProgress Progress() const;
    void WatchProgress(double dt);
    AdNetworkConfig AdConfig(std::uint64_t seed, std::uint64_t salt) const;
    bool AdPresenting() const;
    /// The fresh scene, random draws and networks of the board game asked for, its pages'
    /// pacing carried over; its start control is pressed in the scene's second frame.
    void BeginAfresh(const std::string& game);

    GameOptions options_;
    SessionSystems systems_;
    std::unique_ptr<GameContext> context_;  // first made, last gone
    std::unique_ptr<JsonLinesPrimaryAnalytics> primary_;
    std::unique_ptr<JsonLinesSecondaryAnalytics> secondary_;
    std::unique_ptr<Runtime> runtime_;
    std::unique_ptr<SimulatedAdNetworkA> networkA_;
    std::unique_ptr<SimulatedAdNetworkB> networkB_;
    std::unique_ptr<Starts> starts_;
    std::string opensOn_;                // the page the scene's start control opens
    long long sceneFrames_ = 0;          // of the current scene
    bool pressingStart_ = false;         // the session's own press of the start control
    std::optional<std::string> afresh_;  // a board game asked to begin afresh
    std::uint64_t gamesAfresh_ = 0;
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
