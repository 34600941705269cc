#include "app/Game.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <iostream>
#include <memory>
#include <optional>
#include <system_error>
#include <thread>

#include "app/BoardCapture.h"
#include "app/DataDirLock.h"
#include "app/DevOverlay.h"
#include "app/GameSession.h"
#include "app/InputReplay.h"
#include "app/StickPoses.h"
#include "app/StopSignals.h"
#include "core/GameContext.h"
#include "platform/AudioDevice.h"
#include "platform/Window.h"
#include "render/GlRenderer.h"
#include "render/Png.h"
#include "runtime/Debug.h"
#include "runtime/LogText.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"

namespace st {

namespace {
// A stall (a debugger, a slow disk) must not hand the physics seconds to catch up on.
constexpr float kMaxFrameSeconds = 1.0f / 15.0f;
// The built-in player got nowhere; 1 is a refused start or a file not written, 2 a bad command line.
constexpr int kExitStalled = 3;

// Why the file could not be written there, or empty when it can.
std::string WritePathProblem(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return "is not a regular file";
        return access(file.c_str(), W_OK) == 0 ? "" : "is not writable";
    }
    const fs::path dir = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    if (!fs::is_directory(dir, ec)) return "is in a directory that does not exist";
    return access(dir.c_str(), W_OK) == 0 ? "" : "is in a directory that is not writable";
}

bool SaveScreenshot(const GlRenderer& renderer, const std::filesystem::path& file) {
    int width = 0, height = 0;
    const auto pixels = renderer.ReadPixels(width, height);
    if (WritePng(file, width, height, pixels)) return true;
    Debug::Log("Could not write the screenshot to " + LogText(file.string()));
    return false;
}

// Drawing: the window (or an offscreen one) and its renderer, which outlive the session.
struct Screen {
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;

    void Frame(Runtime& runtime) {
        const Vec2 size = window->DrawableSize();
        runtime.input().SetScreenSize(size);
        renderer->SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    }
};
}  // namespace

int RunGame(const GameOptions& options) {
    for (const auto& [flag, path] : {std::pair{"report", options.report}, std::pair{"screenshot", options.screenshot},
                                     std::pair{"record", options.record}}) {
        if (path.empty()) continue;
        if (const std::string problem = WritePathProblem(path); !problem.empty()) {
            std::cerr << "sticktower: the " << flag << " file " << path << ' ' << problem << '\n';
            return 2;
        }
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
    const bool draw = !options.headless || !options.screenshot.empty();
    Screen screen;
    if (draw) {
        WindowOptions windowOptions;
        windowOptions.width = options.width;
        windowOptions.height = options.height;
        windowOptions.offscreen = options.headless;
        // A screenshot is read after the last swap, so only a framebuffer of the renderer's own keeps it.
        const bool direct = !options.headless && options.screenshot.empty();
        windowOptions.depth = direct;
        std::string why;
        screen.window = Window::Open(windowOptions, why);
        if (!screen.window) {
            std::cerr << "sticktower: " << why << "; run with --headless\n";
            return 1;
        }
        screen.renderer = std::make_unique<GlRenderer>(direct ? GlRenderer::Target::Window : GlRenderer::Target::Own);
    }
    const auto dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "sticktower: cannot create the data directory " << dataDir << ": " << ec.message() << '\n';
        return 1;
    }
    // Two games on one directory would overwrite each other's values.
    DataDirLock lock;
    std::string unlocked;
    if (lock.Acquire(dataDir, unlocked) == DataDirLock::Result::Taken) {
        std::cerr << "sticktower: " << unlocked << '\n';
        return 1;
    }

    std::unique_ptr<AudioDevice> audio;  // outlives the session, as the window does
    std::string noAudio;
    if (!options.headless && !options.mute) audio = AudioDevice::Open({}, noAudio);

    StopSignals signals;
    SessionSystems systems;
    // A run keeps each board game's input in memory from the game's fresh start, so that the game
    // can be sent; a replay begins games afresh as the recorded run did.
    std::unique_ptr<BoardCapture> capture;
    if (!replay) {
        capture = std::make_unique<BoardCapture>(options);
        capture->Connect(systems);
    } else {
        systems.freshStarts = true;
    }
    // A headless run draws only its last frame, for the screenshot, after the loop.
    if (!options.headless) systems.renderer = screen.renderer.get();
    systems.sounds = audio.get();
    GameSession session(sessionOptions, dataDir, systems);
    // What the loop does around the session's frames (drawing, the overlay) is the session's too.
    const GameContext::Scope current(session.context());
    if (screen.window) Debug::Log("Window: " + LogText(screen.window->ContextDescription()));
    if (!noAudio.empty()) Debug::Log("Sound: " + LogText(noAudio));
    if (!unlocked.empty()) Debug::Log("Data directory: " + LogText(unlocked));
    if (std::string why; capture && !capture->Start(session.runtime().input(), why)) {
        std::cerr << "sticktower: " << why << '\n';
        return 1;
    }
    // The window's input, and around it the recording; or the replay's input instead.
    std::function<InputFrame(Input&)> driver;
    if (!options.headless) driver = [&window = *screen.window](Input& input) { return window.PumpEvents(input); };
    if (capture)
        session.SetInputFeed([&](World&, Input& input) { capture->Capture(input, driver); });
    else if (replay)
        session.SetInputFeed([&](World&, Input& input) { replay->Feed(input); });
    else if (driver)
        session.SetInputFeed([&](World&, Input& input) { driver(input); });
    if (options.headless) {
        // Online, the peer and the server's clocks run on the wall clock: so do the frames.
        const bool paced = options.start == "online";
        auto due = std::chrono::steady_clock::now();
        while (!StopSignals::Requested() && !(replay && replay->Done())) {
            if (screen.window) screen.Frame(session.runtime());
            const float dt = replay ? replay->NextDt() : GameSession::kFixedDt;
            if (paced) {
                due += std::chrono::microseconds(static_cast<long>(dt * 1e6f));
                std::this_thread::sleep_until(due);
            }
            if (!session.Frame(dt)) break;
            if (capture) capture->EndFrame(dt, session);
        }
        if (screen.renderer) {
            const World& world = session.runtime().world();
            screen.renderer->Render(world, world.LastOverlay());
        }
    } else {
        Window& window = *screen.window;
        DevOverlay devOverlay;
        auto last = std::chrono::steady_clock::now();
        while (!StopSignals::Requested() && !window.CloseRequested()) {
            if (window.Minimized()) {
                // Nothing to draw: wait for the window to come back, and let no time pass.
                window.WaitForEvent();
                Input ignored;
                window.PumpEvents(ignored);
                last = std::chrono::steady_clock::now();
                continue;
            }
            const auto now = std::chrono::steady_clock::now();
            const float elapsed = std::chrono::duration<float>(now - last).count();
            const float dt = std::clamp(elapsed, 0.0f, kMaxFrameSeconds);
            last = now;
            devOverlay.AddFrame(elapsed);
            devOverlay.Show(window, session.runtime().world(), *screen.renderer);
            screen.Frame(session.runtime());
            const bool more = session.Frame(dt);
            if (more && capture) capture->EndFrame(dt, session);
            // The last frame is shown too: a run of N frames puts N on the screen. The home page of a
            // scene begun afresh for a game is left unshown: the last picture stays until the game's.
            if (!session.BeganAfreshThisFrame()) {
                screen.renderer->Present();
                window.Swap();
            }
            session.CountWholeFrame(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - now).count());
            if (!more) break;
        }
    }
    int exitCode = 0;
    if (!session.Stalled().empty()) {
        std::cerr << "sticktower: " << session.Stalled() << '\n';
        exitCode = kExitStalled;
    }
    if (!options.screenshot.empty() && screen.renderer && !SaveScreenshot(*screen.renderer, options.screenshot))
        exitCode = 1;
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
