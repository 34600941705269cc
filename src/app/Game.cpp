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

#include "app/DataDirLock.h"
#include "app/DevOverlay.h"
#include "app/GameSession.h"
#include "app/RunInput.h"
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
// Exit codes: 1 a refused start or a file not written, 2 a bad command line or log, and
// RunInput's (3: the built-in player got nowhere).

// Why the file could not be written there, or empty when it can.
std::string WritePathProblem(const std::filesystem::path& file) {
    namespace fs = std::filesystem;
    // The error_code overload reports a missing file through the status instead of throwing.
    std::error_code ec;
    const fs::file_status status = fs::status(file, ec);
    // For a file already there its own permission decides; the directory matters only when the
    // file must be created.
    if (fs::exists(status)) {
        if (!fs::is_regular_file(status)) return "is not a regular file";
        return access(file.c_str(), W_OK) == 0 ? "" : "is not writable";
    }
    // A bare file name has an empty parent path, which stands for the current directory.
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
    // Members are destroyed in reverse order, so the renderer goes before the window it draws in.
    std::unique_ptr<Window> window;
    std::unique_ptr<GlRenderer> renderer;

    // Asked again every frame, so a resized window reaches both the pointer's coordinates and the
    // renderer before the session runs.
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
    std::string unreadable;
    const std::unique_ptr<RunInput> run = RunInput::Load(options, unreadable);
    if (!run) {
        std::cerr << "sticktower: " << unreadable << '\n';
        return 2;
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
    run->Connect(systems);
    // A headless run draws only its last frame, for the screenshot, after the loop.
    if (!options.headless) systems.renderer = screen.renderer.get();
    systems.sounds = audio.get();
    GameSession session(run->SessionOptions(), dataDir, systems);
    // What the loop does around the session's frames (drawing, the overlay) is the session's too.
    const GameContext::Scope current(session.context());
    if (screen.window) Debug::Log("Window: " + LogText(screen.window->ContextDescription()));
    if (!noAudio.empty()) Debug::Log("Sound: " + LogText(noAudio));
    if (!unlocked.empty()) Debug::Log("Data directory: " + LogText(unlocked));
    // The window's input, and around it the recording; or the replay's input instead.
    std::function<InputFrame(Input&)> driver;
    if (!options.headless) driver = [&window = *screen.window](Input& input) { return window.PumpEvents(input); };
    if (std::string why; !run->Start(session, driver, why)) {
        std::cerr << "sticktower: " << why << '\n';
        return 1;
    }
    if (options.headless) {
        // Online, the peer and the server's clocks run on the wall clock: so do the frames.
        const bool paced = options.start == "online";
        auto due = std::chrono::steady_clock::now();
        while (!StopSignals::Requested() && !run->Done()) {
            if (screen.window) screen.Frame(session.runtime());
            const float dt = run->Dt(GameSession::kFixedDt);
            if (paced) {
                due += std::chrono::microseconds(static_cast<long>(dt * 1e6f));
                std::this_thread::sleep_until(due);
            }
            if (!session.Frame(dt)) break;
            run->EndFrame(dt, session);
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
            if (more) run->EndFrame(dt, session);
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
    const bool shot =
        options.screenshot.empty() || !screen.renderer || SaveScreenshot(*screen.renderer, options.screenshot);
    int exitCode = run->Finish(session);
    if (!shot && exitCode == 0) exitCode = 1;
    return exitCode;
}

}  // namespace st
