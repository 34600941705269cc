#include "app/Game.h"

#include <chrono>
#include <iostream>
#include <optional>
#include <system_error>

#include "app/ClassicBot.h"
#include "app/RunObserver.h"
#include "app/RunReport.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "core/LogsManager.h"
#include "menus/HomePage.h"
#include "platform/BulletPhysics.h"
#include "platform/Debug.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/Runtime.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/UiEventSystem.h"
#include "platform/World.h"
#include "platform/AdNetworkA.h"
#include "platform/AdNetworkB.h"
#include "scene/AdsBuilder.h"
#include "scene/MainScene.h"

namespace st {

namespace {
constexpr float kFixedDt = 1.0f / 60.0f;

// Presses the home page's control for `start`, as the player would.
void OpenStartPage(World& world, const std::string& start) {
    if (start == "home") return;
    GameObject* home = world.Find("Canvas/HomePage");
    auto* page = home ? home->GetComponent<HomePage>() : nullptr;
    if (page) page->NewGame(start);
}

void FillReport(RunReport& report, World& world, const RunObserver& observer,
                const std::map<std::string, int>& counts) {
    report.classic = world.Find("Canvas/GamePage") != nullptr;
    auto count = [&](const char* name) {
        auto it = counts.find(name);
        return it == counts.end() ? 0 : it->second;
    };
    report.gamesStarted = count("NewGame");
    report.gamesOver = count("GameOver");
    report.scores = observer.Scores();
    report.gems = world.prefs().GetInt(HomePage::kGemsKey, 0);
    report.sticksFallen = observer.SticksFallen();
    report.towerMaxDrift = observer.TowerMaxDrift();
    report.sticksLive = 0;
    // Every live stick of the scene, templates aside.
    if (GameObject* page = world.Find("Canvas/GamePage"))
        if (auto* game = page->GetComponent<GamePage>(); game && game->Tower)
            report.sticksLive = static_cast<int>(game->Tower->GetComponentsInChildren<StickBehaviour>().size());
    if (auto* physics = dynamic_cast<BulletPhysics*>(world.Physics()))
        report.bodiesLive = static_cast<int>(physics->Stats().bodies);
}
}  // namespace

int RunGame(const GameOptions& options) {
    if (!options.headless) {
        std::cerr << "sticktower: this build has no window yet; run with --headless\n";
        return 2;
    }
    const auto dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "sticktower: cannot create the data directory " << dataDir << ": " << ec.message() << '\n';
        return 1;
    }
    Debug::SetFile(dataDir / "debug.log");

    JsonLinesPrimaryAnalytics primary(dataDir);
    JsonLinesSecondaryAnalytics secondary(dataDir);
    LogsManager::SetServices(&primary, &secondary);

    int exitCode = 0;
    {
        Runtime runtime(SqlitePreferenceStore::Open(dataDir / "prefs.db"), options.seed);
        runtime.SetWorldSetup([](World& world) {
            world.SetPhysics(std::make_unique<BulletPhysics>(world));
            world.SetUi(std::make_unique<UiEventSystem>(world));
        });
        // The simulated networks live for the process, like real SDKs; each scene's managers use them.
        // Headless, their clock is the frame clock, so a run gets every report in the same frame each time.
        const auto adConfig = [&](std::uint64_t salt) {
            auto c = AdNetworkConfig::FromOptions(options.adLoadFail, options.adShowFail, options.adLatency,
                                                  options.seed ^ salt);
            c.steppedClock = options.headless;
            return c;
        };
        auto networkA = std::make_unique<AdNetworkA>(adConfig(0xA), runtime.mainThread());
        auto networkB = std::make_unique<AdNetworkB>(adConfig(0xB), runtime.mainThread());
        AdsKind adsKind = AdsKind::A;
        ParseAdsKind(options.ads, adsKind);
        SceneConfig config;
        config.accounts = AccountSettings::FromEnvironment();
        config.buildAds = [&](World& world) { return BuildAds(world, adsKind, *networkA, *networkB); };
        RegisterMainScene(config);
        runtime.LoadScene(kMainScene);

        std::optional<ClassicBot> bot;
        if (options.bot) bot.emplace(ClassicBot::Options{options.games, options.botBonus, options.seed});
        RunObserver observer;
        RunReport report;
        const auto wallStart = std::chrono::steady_clock::now();
        double gameSeconds = 0;
        bool started = false;
        while (!runtime.QuitRequested()) {
            if (options.frames && runtime.FrameCount() >= *options.frames) break;
            if (options.seconds && gameSeconds + 1e-9 >= *options.seconds) break;
            if (bot && bot->Done()) break;
            const auto t0 = std::chrono::steady_clock::now();
            runtime.input().BeginFrame();
            // The home page starts in the first frame; the start control is pressed after it.
            if (!started && runtime.FrameCount() == 1) {
                OpenStartPage(runtime.world(), options.start);
                started = true;
            }
            if (bot) bot->Feed(runtime.world(), runtime.input());
            runtime.Frame(kFixedDt);
            networkA->Advance(kFixedDt);
            networkB->Advance(kFixedDt);
            observer.AfterFrame(runtime.world());
            gameSeconds += kFixedDt;
            report.frameMs.push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        report.frames = runtime.FrameCount();
        report.gameSeconds = gameSeconds;
        report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        report.analytics = primary.Counts();
        FillReport(report, runtime.world(), observer, report.analytics);
        if (!options.report.empty() && !report.Write(options.report)) exitCode = 1;
        // The scene goes before the networks it listens to; the networks before the queue they post to.
        runtime.ResetWorld();
        networkA.reset();
        networkB.reset();
    }
    LogsManager::SetServices(nullptr, nullptr);
    Debug::SetFile({});
    return exitCode;
}

}  // namespace st
