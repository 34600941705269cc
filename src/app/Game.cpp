#include "app/Game.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <memory>
#include <system_error>

#include "app/GameSession.h"
#include "app/StopSignals.h"
#include "platform/Window.h"
#include "render/GlRenderer.h"
#include "render/Png.h"
#include "runtime/Debug.h"
#include "runtime/Runtime.h"

namespace st {

namespace {
// A stall (a debugger, a slow disk) must not hand the physics seconds to catch up on.
constexpr float kMaxFrameSeconds = 1.0f / 15.0f;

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
    Debug::Log("Could not write the screenshot to " + file.string());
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
    for (const auto& [flag, path] :
         {std::pair{"report", options.report}, std::pair{"screenshot", options.screenshot}}) {
        if (path.empty()) continue;
        if (const std::string problem = WritePathProblem(path); !problem.empty()) {
            std::cerr << "sticktower: the " << flag << " file " << path << ' ' << problem << '\n';
            return 2;
        }
    }
    const bool draw = !options.headless || !options.screenshot.empty();
    Screen screen;
    if (draw) {
        WindowOptions windowOptions;
        windowOptions.width = options.width;
        windowOptions.height = options.height;
        windowOptions.offscreen = options.headless;
        std::string why;
        screen.window = Window::Open(windowOptions, why);
        if (!screen.window) {
            std::cerr << "sticktower: " << why << "; run with --headless\n";
            return 1;
        }
        screen.renderer = std::make_unique<GlRenderer>();
    }
    const auto dataDir = options.dataDir.empty() ? DefaultDataDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(dataDir, ec);
    if (ec) {
        std::cerr << "sticktower: cannot create the data directory " << dataDir << ": " << ec.message() << '\n';
        return 1;
    }

    StopSignals signals;
    SessionSystems systems;
    systems.renderer = screen.renderer.get();
    GameSession session(options, dataDir, systems);
    if (screen.window) Debug::Log("Window: " + screen.window->ContextDescription());
    if (options.headless) {
        while (!StopSignals::Requested()) {
            if (screen.window) screen.Frame(session.runtime());
            if (!session.Frame()) break;
        }
    } else {
        Window& window = *screen.window;
        session.SetInputFeed([&window](World&, Input& input) { window.PumpEvents(input); });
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
            const float dt = std::clamp(std::chrono::duration<float>(now - last).count(), 0.0f, kMaxFrameSeconds);
            last = now;
            screen.Frame(session.runtime());
            if (!session.Frame(dt)) break;
            screen.renderer->Present();
            window.Swap();
        }
    }
    int exitCode = 0;
    if (!options.screenshot.empty() && screen.renderer && !SaveScreenshot(*screen.renderer, options.screenshot))
        exitCode = 1;
    if (!options.report.empty() && !session.Report().Write(options.report)) exitCode = 1;
    return exitCode;
}

}  // namespace st
