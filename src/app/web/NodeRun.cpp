#include "app/web/NodeRun.h"

#include <emscripten/emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "app/BoardCapture.h"
#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "app/InputReplay.h"
#include "app/StickPoses.h"
#include "boards/BoardLink.h"
#include "core/GameContext.h"
#include "runtime/Runtime.h"

// clang-format off
EM_JS(int, st_node_running, (), {
    return typeof process === "object" && typeof process.versions === "object" &&
        typeof process.versions.node === "string" ? 1 : 0;
});
// clang-format on

namespace st {

namespace {
constexpr int kExitStalled = 3;
}

bool RunningUnderNode() { return st_node_running() != 0; }

int RunUnderNode(const GameOptions& options) {
    // What a verifier checks its page builds by, as the native game prints it.
    if (options.version) {
        std::cout << "sticktower " << BoardLink::BuildVersion() << '\n';
        return 0;
    }
    if (!options.headless) {
        std::cerr << "sticktower: under Node the game runs only --headless\n";
        return 2;
    }
    // A replay runs with the settings it was recorded with.
    GameOptions sessionOptions = options;
    std::optional<InputReplay> replay;
    if (!options.replay.empty()) {
        std::string why;
        auto log = InputLog::Load(options.replay, why);
        if (!log) {
            std::cerr << "sticktower: " << why << '\n';
            return 2;
        }
        log->settings.ApplyTo(sessionOptions);
        replay.emplace(std::move(*log));
    }
    const std::filesystem::path dataDir = options.dataDir.empty() ? "/data" : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "sticktower: cannot create the data directory " << dataDir << ": " << ec.message() << '\n';
        return 1;
    }
    // The same wiring as the native headless run, so that either replays what the other recorded.
    SessionSystems systems;
    std::unique_ptr<BoardCapture> capture;
    if (!replay) {
        capture = std::make_unique<BoardCapture>(options);
        capture->Connect(systems);
    } else {
        systems.freshStarts = true;
    }
    GameSession session(sessionOptions, dataDir, systems);
    const GameContext::Scope current(session.context());
    if (std::string why; capture && !capture->Start(session.runtime().input(), why)) {
        std::cerr << "sticktower: " << why << '\n';
        return 1;
    }
    if (capture)
        session.SetInputFeed([&](World&, Input& input) { capture->Capture(input, {}); });
    else
        session.SetInputFeed([&](World&, Input& input) { replay->Feed(input); });
    while (!(replay && replay->Done())) {
        const float dt = replay ? replay->NextDt() : GameSession::kFixedDt;
        if (!session.Frame(dt)) break;
        if (capture) capture->EndFrame(dt, session);
    }
    int exitCode = 0;
    if (!session.Stalled().empty()) {
        std::cerr << "sticktower: " << session.Stalled() << '\n';
        exitCode = kExitStalled;
    }
    if (!options.report.empty() && !session.Report().Write(options.report)) exitCode = 1;
    if (capture && !capture->Finish(StickPoses(session.runtime().world()))) {
        std::cerr << "sticktower: could not write the recording " << options.record << '\n';
        exitCode = 1;
    }
    if (replay && replay->Done()) {
        if (const std::string how = replay->Divergence(StickPoses(session.runtime().world())); !how.empty()) {
            std::cerr << "sticktower: the replay ended otherwise than the recording: " << how << '\n';
            exitCode = 1;
        }
    }
    return exitCode;
}

}  // namespace st
