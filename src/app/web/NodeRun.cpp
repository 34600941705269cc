/*
 * Runs one headless game from start to end inside Node and returns its exit code. The options are
 * checked first, then the input is loaded, the data directory made and the session wired up, each
 * failure printing its reason and returning early. After that a plain loop steps the session until
 * the input is done or the session stops, and the run's Finish gives the code.
 */
#include "app/web/NodeRun.h"

#include <emscripten/emscripten.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <string>
#include <system_error>

#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "app/RunInput.h"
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

bool RunningUnderNode() { return st_node_running() != 0; }

int RunUnderNode(const GameOptions& options) {
    // What a verifier checks its page builds by, as the native game prints it.
    if (options.version) {
        // Answered before the headless check, so the version can be asked for on its own.
        std::cout << "sticktower " << BoardLink::BuildVersion() << '\n';
        return 0;
    }
    if (!options.headless) {
        std::cerr << "sticktower: under Node the game runs only --headless\n";
        return 2;
    }
    std::string unreadable;
    const std::unique_ptr<RunInput> run = RunInput::Load(options, unreadable);
    if (!run) {
        std::cerr << "sticktower: " << unreadable << '\n';
        return 2;
    }
    const std::filesystem::path dataDir = options.dataDir.empty() ? "/data" : options.dataDir;
    std::error_code ec;
    // A directory that already exists is no error here; the error_code overload reports failures
    // through ec instead of throwing.
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "sticktower: cannot create the data directory " << dataDir << ": " << ec.message() << '\n';
        return 1;
    }
    // The same wiring as the native headless run, so that either replays what the other recorded.
    SessionSystems systems;
    // The session is constructed from systems, so the run has to connect to them first.
    run->Connect(systems);
    GameSession session(run->SessionOptions(), dataDir, systems);
    const GameContext::Scope current(session.context());
    if (std::string why; !run->Start(session, {}, why)) {
        std::cerr << "sticktower: " << why << '\n';
        return 1;
    }
    while (!run->Done()) {
        const float dt = run->Dt(GameSession::kFixedDt);
        // When Frame returns false the loop ends without EndFrame for that frame, but Finish still
        // runs.
        if (!session.Frame(dt)) break;
        run->EndFrame(dt, session);
    }
    return run->Finish(session);
}

}  // namespace st
