#include "app/Game.h"

#include <chrono>
#include <iostream>
#include <system_error>

#include "app/RunReport.h"
#include "core/LogsManager.h"
#include "platform/Debug.h"
#include "platform/JsonLinesAnalytics.h"
#include "platform/Runtime.h"
#include "platform/SqlitePreferenceStore.h"
#include "platform/World.h"
#include "scene/MainScene.h"

namespace st {

namespace {
constexpr float kFixedDt = 1.0f / 60.0f;
}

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
        SceneConfig config;
        config.accounts = AccountSettings::FromEnvironment();
        RegisterMainScene(config);
        runtime.LoadScene(kMainScene);

        RunReport report;
        const auto wallStart = std::chrono::steady_clock::now();
        double gameSeconds = 0;
        while (!runtime.QuitRequested()) {
            if (options.frames && runtime.FrameCount() >= *options.frames) break;
            if (options.seconds && gameSeconds + 1e-9 >= *options.seconds) break;
            const auto t0 = std::chrono::steady_clock::now();
            runtime.input().BeginFrame();
            runtime.Frame(kFixedDt);
            gameSeconds += kFixedDt;
            report.frameMs.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
        }
        report.frames = runtime.FrameCount();
        report.gameSeconds = runtime.world().Time();
        report.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallStart).count();
        report.analytics = primary.Counts();
        if (!options.report.empty() && !report.Write(options.report)) exitCode = 1;
    }
    LogsManager::SetServices(nullptr, nullptr);
    Debug::SetFile({});
    return exitCode;
}

}  // namespace st
