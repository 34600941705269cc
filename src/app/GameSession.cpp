#include "app/GameSession.h"

#include <fstream>
#include <limits>
#include <string>
#include <string_view>

#include "adnetworks/SimulatedAdNetworkA.h"
#include "adnetworks/SimulatedAdNetworkB.h"
#include "analytics/JsonLinesAnalytics.h"
#include "app/ControlPress.h"
#include "app/PlatformServices.h"
#include "classic/GamePage.h"
#include "core/GameContext.h"
#include "core/IGamePage.h"
#include "core/LogsManager.h"
#include "menus/HomePage.h"
#include "netplay/OnlinePlay.h"
#include "physics/BulletPhysics.h"
#include "platform/SystemUrlOpener.h"
#include "runtime/Debug.h"
#include "runtime/FreshStarts.h"
#include "runtime/LogText.h"
#include "runtime/PreferenceStore.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "scene/AdsBuilder.h"
#include "scene/GamePages.h"
#include "scene/MainScene.h"
#include "scene/StartControls.h"
#include "shop/TextureManager.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/StackTowerGamePage.h"
#include "ui/UiElements.h"
#include "ui/UiEventSystem.h"

namespace st {

namespace {

// Presses the home page's control for `start`, as the player would.
void OpenStartPage(World& world, const std::string& start) {
    const std::string_view path = StartControlPath(start);
    if (path.empty()) return;
    GameObject* control = world.Find(path);
    if (Button* button = control ? control->GetComponent<Button>() : nullptr) button->Click();
}
}  // namespace

// Every board game begins afresh but the one the session's own press of the start control opens,
// whose scene is fresh already.
class GameSession::Starts final : public FreshStarts {
public:
    explicit Starts(GameSession& session) : session_(session) {}
    bool Wanted(std::string_view game) const override { return !session_.pressingStart_ && IsBoardGame(game); }
    bool Begin(std::string_view game) override {
        if (session_.afresh_) return false;
        session_.afresh_ = std::string(game);
        return true;
    }

private:
    GameSession& session_;
};

std::uint64_t GameSession::GameSeed(std::uint64_t runSeed, std::uint64_t n) {
    // splitmix64: neighbouring games get unrelated seeds.
    std::uint64_t z = runSeed + n * 0x9E3779B97F4A7C15ull;
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

AdNetworkConfig GameSession::AdConfig(std::uint64_t seed, std::uint64_t salt) const {
    auto c = AdNetworkConfig::FromOptions(options_.adLoadFail, options_.adShowFail, options_.adLatency, seed ^ salt);
    // Headless, their clock is the frame clock, so a run gets every report in the same frame each
    // time; a recorded run too, so that its replay does.
    c.steppedClock = options_.headless || !options_.record.empty() || systems_.boardRecording || systems_.freshStarts;
    return c;
}

bool GameSession::AdPresenting() const { return networkA_->Presenting() || networkB_->Presenting(); }

void GameSession::BeginAfresh(const std::string& game) {
    const std::uint64_t seed = GameSeed(options_.seed, ++gamesAfresh_);
    std::vector<std::optional<IGamePage::Pacing>> pacing;
    if (const GamePages* pages = GamePages::Of(runtime_->world()))
        for (const IGamePage* page : pages->Games()) pacing.push_back(page->AdPacing());
    observer_.Detach();
    // The old scene's advertising holds on to the old networks until the scene has gone.
    auto oldA =
        std::exchange(networkA_, std::make_unique<SimulatedAdNetworkA>(AdConfig(seed, 0xA), runtime_->mainThread()));
    auto oldB =
        std::exchange(networkB_, std::make_unique<SimulatedAdNetworkB>(AdConfig(seed, 0xB), runtime_->mainThread()));
    runtime_->random().Seed(seed);
    runtime_->input() = Input{};
    runtime_->LoadScene(kMainScene);
    oldA.reset();
    oldB.reset();
    if (const GamePages* pages = GamePages::Of(runtime_->world())) {
        const std::vector<IGamePage*> now = pages->Games();
        const IGamePage* opened = game == "solo"    ? static_cast<const IGamePage*>(pages->classic.Get())
                                  : game == "stack" ? static_cast<const IGamePage*>(pages->stack.Get())
                                                    : static_cast<const IGamePage*>(pages->infinite.Get());
        for (std::size_t i = 0; i < now.size() && i < pacing.size(); ++i)
            if (pacing[i]) now[i]->CarryOn(*pacing[i], now[i] == opened);
    }
    opensOn_ = game;
    sceneFrames_ = 0;
    Debug::Log("Game begun afresh: " + game + ", seed " + std::to_string(seed) + ", frame " +
               std::to_string(runtime_->FrameCount()));
    if (systems_.beganAfresh) {
        RunSettings settings = RunSettings::Of(options_);
        settings.seed = seed;
        settings.start = game;
        systems_.beganAfresh(settings);
    }
}

GameSession::GameSession(const GameOptions& options, const std::filesystem::path& dataDir, SessionSystems systems)
    : options_(options), systems_(systems), context_(std::make_unique<GameContext>()), opensOn_(options.start) {
    const GameContext::Scope current(*context_);
    Debug::SetFile(dataDir / "debug.log");
    Debug::SetEcho(options.verbose);
    // A read-only directory cannot take the log: what the run does with its data goes to stderr.
    if (!std::ofstream(dataDir / "debug.log", std::ios::app)) {
        Debug::SetEcho(true);
        Debug::Log("Debug log: cannot write " + LogText((dataDir / "debug.log").string()) + "; logging to stderr");
    }
    primary_ = std::make_unique<JsonLinesPrimaryAnalytics>(dataDir);
    secondary_ = std::make_unique<JsonLinesSecondaryAnalytics>(dataDir);
    LogsManager::SetServices(primary_.get(), secondary_.get());

    runtime_ = std::make_unique<Runtime>(OpenPreferences(dataDir), options.seed);
    // The player's camera is opened only when asked for.
    if (options.cameraVideo) runtime_->SetCameras(MakeCameras());
    runtime_->SetHttp(MakeHttpClient(runtime_->mainThread()));
    // Headless runs (bots, tests) launch nothing: the log shows what a window would have opened.
    runtime_->SetUrlOpener(options.headless ? LogUrlOpen : OpenUrlWithSystem);
    runtime_->SetWorldSetup([systems](World& world) {
        world.SetPhysics(std::make_unique<BulletPhysics>(world));
        world.SetUi(std::make_unique<UiEventSystem>(world));
        world.SetRenderer(systems.renderer);
        world.SetSounds(systems.sounds);
        world.SetVibration(systems.vibration);
    });
    // The simulated networks live, like real SDKs, for the process, or until a game begins afresh;
    // each scene's managers use them.
    networkA_ = std::make_unique<SimulatedAdNetworkA>(AdConfig(options.seed, 0xA), runtime_->mainThread());
    networkB_ = std::make_unique<SimulatedAdNetworkB>(AdConfig(options.seed, 0xB), runtime_->mainThread());
    if (systems.freshStarts) {
        starts_ = std::make_unique<Starts>(*this);
        runtime_->SetFreshStarts(starts_.get());
    }
    AdsKind adsKind = AdsKind::A;
    ParseAdsKind(options.ads, adsKind);
    SceneConfig config;
    config.accounts = AccountSettings::FromEnvironment();
    config.promoEndpoint = options.promoEndpoint;
    config.boardServer = options.boardServer;
    config.boardRecording = systems.boardRecording;
    config.onlineServer = options.server;
    config.buildAds = [this, adsKind](World& world) { return BuildAds(world, adsKind, *networkA_, *networkB_); };
    // The session's own builder: another session's networks never reach this scene.
    runtime_->AddScene(kMainScene, [config](World& world) { BuildMainScene(world, config); });
    runtime_->LoadScene(kMainScene);

    if (options.bot && (options.start == "stack" || options.start == "infinite"))
        stackingBot_.emplace(StackingBot::Options{options.games, options.seed});
    else if (options.bot && options.start == "shop")
        shopBot_.emplace();
    else if (options.bot && options.start == "online") {
        // The online player says when the run is over; the classic one only plays the turns.
        onlineBot_.emplace(OnlineBot::Options{options.games, options.room});
        bot_.emplace(ClassicBot::Options{std::numeric_limits<int>::max(), false, options.seed});
    } else if (options.bot)
        bot_.emplace(ClassicBot::Options{options.games, options.botBonus, options.seed});
    if (options.bot) observer_.PlanGames(options.games);
    wallStart_ = std::chrono::steady_clock::now();
}

GameSession::~GameSession() {
    const GameContext::Scope current(*context_);
    observer_.Detach();
    runtime_->CloseScene();
    networkA_.reset();
    networkB_.reset();
    runtime_.reset();
    TextureManager::Clear();  // it wrote to the store that just went
    LogsManager::SetServices(nullptr, nullptr);
    Debug::SetFile({});
}

bool GameSession::Over() const {
    if (runtime_->QuitRequested() || !stalled_.empty()) return true;
    if (options_.frames && runtime_->FrameCount() >= *options_.frames) return true;
    if (options_.seconds && gameSeconds_ + 1e-9 >= *options_.seconds) return true;
    if (onlineBot_) return onlineBot_->Done();
    return (bot_ && bot_->Done()) || (stackingBot_ && stackingBot_->Done()) || (shopBot_ && shopBot_->Done());
}

bool GameSession::Frame(float dt) {
    if (Over()) return false;
    const auto t0 = std::chrono::steady_clock::now();
    const GameContext::Scope current(*context_);
    // A board game asked to begin afresh waits for an advertisement paced before it.
    if (afresh_ && !AdPresenting()) BeginAfresh(*std::exchange(afresh_, std::nullopt));
    Runtime& runtime = *runtime_;
    runtime.input().BeginFrame();
    // The home page starts in the scene's first frame; the start control is pressed after it.
    if (sceneFrames_ == 1) {
        pressingStart_ = true;
        OpenStartPage(runtime.world(), opensOn_);
        pressingStart_ = false;
    }
    if (onlineBot_) onlineBot_->Feed(runtime.world());
    if (bot_) bot_->Feed(runtime.world(), runtime.input());
    if (stackingBot_) stackingBot_->Feed(runtime.world(), runtime.input());
    if (shopBot_) shopBot_->Feed(runtime.world(), runtime.input());
    if (feed_) feed_(runtime.world(), runtime.input());
    // A scene begun afresh shows its home page in its first frame, before the game's page opens:
    // that frame is not drawn, and the last picture stays.
    const bool undrawn = gamesAfresh_ > 0 && sceneFrames_ == 0 && systems_.renderer;
    if (undrawn) {
        runtime.world().SetRenderer(nullptr);
        runtime.world().SetDrawing(true);
    }
    runtime.Frame(dt);
    if (undrawn) runtime.world().SetRenderer(systems_.renderer);
    ++sceneFrames_;
    networkA_->Advance(dt);
    networkB_->Advance(dt);
    observer_.AfterFrame(runtime.world());
    saveWatch_.AfterFrame(runtime.prefs());
    if (options_.bot) WatchProgress(dt);
    gameSeconds_ += dt;
    frameTimes_.Add(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    return true;
}

BotProgress GameSession::Progress() const {
    BotProgress p;
    p.gamesStarted = observer_.GamesStarted();
    p.gamesOver = observer_.GamesOver();
    p.moves = observer_.Moves();
    for (const IGamePage* page : observer_.Pages()) p.score += page->Score();
    const PreferenceStore& prefs = runtime_->prefs();
    p.gems = prefs.GetInt(HomePage::kGemsKey, 0);
    p.unlocked = prefs.GetString(TextureManager::kUnlockedKey);
    p.chosen = prefs.GetString(TextureManager::kCurrentKey);
    // An advertisement lasts seconds, so a look once a second sees each.
    const GamePages* pages = GamePages::Of(runtime_->world());
    p.adOnScreen = pages && Shown(pages->adCard.Get());
    return p;
}

void GameSession::WatchProgress(double dt) {
    if (!progress_.Advance(dt)) return;
    const BotProgress now = Progress();
    adsCameUp_ = adsCameUp_ || now.adOnScreen;
    const char* waiting = onlineBot_     ? onlineBot_->Waiting()
                          : bot_         ? bot_->Waiting()
                          : stackingBot_ ? stackingBot_->Waiting()
                                         : shopBot_->Waiting();
    const bool forAd = std::string_view(waiting) == kWaitingForAd && adsCameUp_;
    // Online, the opponent's turns and comebacks are the server's clocks' to bound.
    const double limit = forAd || onlineBot_ ? ProgressWatch::kAdLimitSeconds : ProgressWatch::kLimitSeconds;
    progress_.Look(now, limit);
    if (!progress_.Stalled()) return;
    stalled_ = "the built-in player made no progress for " + std::to_string(static_cast<int>(limit)) +
               " s of game time (waiting for " + waiting + "); stopping";
    Debug::Log(stalled_);
}

RunReport GameSession::Report() const {
    RunReport report;
    report.frames = runtime_->FrameCount();
    report.gameSeconds = gameSeconds_;
    report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart_).count();
    // Headless, the simulation is the whole frame.
    report.frameMs = wholeFrames_.Count() > 0 ? wholeFrames_ : frameTimes_;
    report.simMs = frameTimes_;
    report.analytics = primary_->Counts();
    report.games = !observer_.Pages().empty();
    report.gamesStarted = observer_.GamesStarted();
    report.gamesOver = observer_.GamesOver();
    report.scores = observer_.Scores();
    report.gems = runtime_->prefs().GetInt(HomePage::kGemsKey, 0);
    report.sticksFallen = observer_.SticksFallen();
    report.towerMaxDrift = observer_.TowerMaxDrift();
    report.bodiesNonFinite = observer_.Bodies().NonFinite();
    report.bodiesOutOfBounds = observer_.Bodies().OutOfBounds();
    report.earlyGameOvers = observer_.EarlyGameOvers();
    report.warmGames = observer_.WarmGames();
    report.warmRssMb = observer_.WarmRssMb();
    report.endRssMb = ResidentMb();
    if (const GamePages* pages = GamePages::Of(runtime_->world()); pages && pages->online)
        if (!pages->online->Record().events.empty()) report.online = pages->online->Record();
    for (const IGamePage* page : observer_.Pages()) {
        report.sticksLive += page->LiveSticks();
        report.bodiesLive += page->LiveBodies();
    }
    return report;
}

}  // namespace st
