// The game in a browser page. The page passes its address's query as options (?start=solo&bot
// gives --start solo --bot); the data directory is the page's IndexedDB, loaded before the game
// starts and written back every few seconds and when the page is hidden. The browser calls one
// frame per display refresh; a run with a limit (--frames, a bot's games) stops the loop at it.
// ?headless draws nothing and runs at the fixed frame time, as the native headless build does.
// Loaded by Node instead, the module runs as the native headless game does (NodeRun).
#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <functional>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "app/BoardCapture.h"
#include "app/DevOverlay.h"
#include "app/GameOptions.h"
#include "app/GameSession.h"
#include "app/web/NodeRun.h"
#include "app/web/PageProbe.h"
#include "platform/AudioDevice.h"
#include "platform/Vibrator.h"
#include "platform/Window.h"
#include "render/GlRenderer.h"
#include "render/ProceduralTextures.h"
#include "runtime/Debug.h"
#include "runtime/LogText.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"

namespace {

constexpr const char* kDataDir = "/data";
constexpr float kMaxFrameSeconds = 1.0f / 15.0f;  // a stalled tab must not hand the physics seconds
constexpr double kSyncSeconds = 3.0;

struct WebGame {
    st::GameOptions options;
    std::unique_ptr<st::Window> window;
    std::unique_ptr<st::GlRenderer> renderer;
    std::unique_ptr<st::AudioDevice> audio;
    std::unique_ptr<st::VibrationSystem> vibration;
    std::unique_ptr<st::BoardCapture> capture;  // the boards' recordings, kept in memory
    std::unique_ptr<st::GameSession> session;
    st::DevOverlay devOverlay;
    double last = 0;
    double lastSync = 0;
    bool over = false;
    std::string probe;
};

WebGame* gGame = nullptr;  // the page's one game, for the page's calls in

void StartGame(WebGame& game);

}  // namespace

// The data directory's files to and from IndexedDB. `populate` reads them in, then calls
// st_web_start; otherwise they are written back, at most one write at a time.
// clang-format off
EM_JS(void, st_web_sync, (int populate), {
    if (populate) {
        FS.mkdir("/data");
        FS.mount(IDBFS, {}, "/data");
        FS.syncfs(true, (error) => {
            if (error) console.warn("sticktower: the saved data could not be read", error);
            _st_web_start();
        });
        const flush = () => _st_web_flush();
        document.addEventListener("visibilitychange", () => { if (document.hidden) flush(); });
        window.addEventListener("pagehide", flush);
        return;
    }
    if (Module.stSyncing) {
        Module.stSyncAgain = true;
        return;
    }
    Module.stSyncing = true;
    FS.syncfs(false, (error) => {
        Module.stSyncing = false;
        if (error) console.warn("sticktower: the data could not be saved", error);
        if (Module.stSyncAgain) {
            Module.stSyncAgain = false;
            _st_web_flush();
        }
    });
});
// clang-format on

// clang-format off
EM_JS(void, st_web_status, (const char* text), {
    if (Module.stStatus) Module.stStatus(UTF8ToString(text));
});
// clang-format on

extern "C" {

EMSCRIPTEN_KEEPALIVE void st_web_start() {
    if (gGame) StartGame(*gGame);
}

EMSCRIPTEN_KEEPALIVE void st_web_flush() { st_web_sync(0); }

/// The page as a test sees it (PageProbe), as JSON; valid until the next call.
EMSCRIPTEN_KEEPALIVE const char* st_web_probe() {
    if (!gGame || !gGame->session) return "{}";
    const st::Vec2 css = gGame->window ? gGame->window->Size() : st::Vec2{1, 1};
    const st::Vec2 pixels = gGame->window ? gGame->window->DrawableSize() : st::Vec2{1, 1};
    gGame->probe = st::ProbePage(*gGame->session, css, pixels);
    return gGame->probe.c_str();
}

/// The run's report (the --report file's JSON) once the run is over, else "".
EMSCRIPTEN_KEEPALIVE const char* st_web_report() {
    if (!gGame || !gGame->session || !gGame->over) return "";
    gGame->probe = gGame->session->Report().Json();
    return gGame->probe.c_str();
}

}  // extern "C"

namespace {

void Finish(WebGame& game) {
    game.over = true;
    emscripten_cancel_main_loop();
    st_web_sync(0);
    st_web_status("The run is over.");
}

// Headless: nothing drawn and the fixed frame time, as the native headless build runs; frames
// run back to back for a few milliseconds of each of the browser's frames.
void HeadlessFrames(void* user) {
    WebGame& game = *static_cast<WebGame*>(user);
    const double until = emscripten_get_now() + 12;
    while (emscripten_get_now() < until) {
        if (!game.session->Frame(st::GameSession::kFixedDt)) return Finish(game);
        game.capture->EndFrame(st::GameSession::kFixedDt, *game.session);
    }
}

void Frame(void* user) {
    WebGame& game = *static_cast<WebGame*>(user);
    st::Window& window = *game.window;
    const double now = emscripten_get_now() / 1000.0;
    const float elapsed = static_cast<float>(now - game.last);
    game.last = now;
    if (window.Minimized()) return;
    const float dt = std::clamp(elapsed, 0.0f, kMaxFrameSeconds);
    game.devOverlay.AddFrame(elapsed);
    game.devOverlay.Show(window, game.session->runtime().world(), *game.renderer);
    const st::Vec2 size = window.DrawableSize();
    game.session->runtime().input().SetScreenSize(size);
    game.renderer->SetSize(static_cast<int>(size.x), static_cast<int>(size.y));
    const bool more = game.session->Frame(dt);
    if (more) game.capture->EndFrame(dt, *game.session);
    game.renderer->Present();
    if (!more) return Finish(game);
    if (now - game.lastSync >= kSyncSeconds) {
        game.lastSync = now;
        st_web_sync(0);
    }
}

// The session with the boards' recording around its input, as the desktop's main has it, so that
// a board game played here can be sent and replayed; `driver` writes the page's input, if any.
bool OpenSession(WebGame& game, st::SessionSystems systems, std::function<st::InputFrame(st::Input&)> driver) {
    game.capture = std::make_unique<st::BoardCapture>(game.options);
    game.capture->Connect(systems);
    game.session = std::make_unique<st::GameSession>(game.options, kDataDir, systems);
    if (std::string why; !game.capture->Start(game.session->runtime().input(), why)) {
        std::cerr << "sticktower: " << why << '\n';
        st_web_status(("The game cannot start: " + why).c_str());
        return false;
    }
    game.session->SetInputFeed(
        [&game, driver = std::move(driver)](st::World&, st::Input& input) { game.capture->Capture(input, driver); });
    return true;
}

void StartGame(WebGame& game) {
    if (game.options.headless) {
        if (!OpenSession(game, {}, {})) return;
        st_web_status("Running headless.");
        emscripten_set_main_loop_arg(HeadlessFrames, &game, 0, false);
        return;
    }
    st::WindowOptions windowOptions;
    windowOptions.depth = true;  // drawn straight into the canvas
    std::string why;
    game.window = st::Window::Open(windowOptions, why);
    if (!game.window) {
        std::cerr << "sticktower: " << why << '\n';
        st_web_status(("This browser cannot show the game: " + why).c_str());
        return;
    }
    game.renderer = std::make_unique<st::GlRenderer>(st::GlRenderer::Target::Window);
    // Without threads the tower's textures take a moment on the page's thread: while the page still
    // says it is loading, not when a game starts.
    st::StartProceduralPrefetch();
    st::FinishProceduralPrefetch();
    if (!game.options.mute) {
        std::string noAudio;
        game.audio = st::AudioDevice::Open({}, noAudio);
        if (!game.audio) std::cerr << "sticktower: " << noAudio << '\n';
    }
    game.vibration = st::OpenVibration();
    st::SessionSystems systems;
    systems.renderer = game.renderer.get();
    systems.sounds = game.audio.get();
    systems.vibration = game.vibration.get();
    st::Window& window = *game.window;
    if (!OpenSession(game, systems, [&window](st::Input& input) { return window.PumpEvents(input); })) return;
    st::Debug::Log("Window: " + st::LogText(game.window->ContextDescription()));
    game.last = game.lastSync = emscripten_get_now() / 1000.0;
    st_web_status("");
    emscripten_set_main_loop_arg(Frame, &game, 0, false);
}

}  // namespace

int main(int argc, char** argv) {
    static WebGame game;
    try {
        game.options = st::GameOptions::Parse(std::vector<std::string>(argv + 1, argv + argc));
    } catch (const st::UsageError& e) {
        std::cerr << "sticktower: " << e.what() << '\n';
        st_web_status((std::string("Bad options in the address: ") + e.what()).c_str());
        return 2;
    }
    // Node runs the very module a page ran, with files of its own (a verifier's replay).
    if (st::RunningUnderNode()) return st::RunUnderNode(game.options);
    // Files of the desktop's: the page's report is stickTower.report() instead.
    for (const auto& [name, path] :
         {std::pair{"report", &game.options.report}, std::pair{"screenshot", &game.options.screenshot},
          std::pair{"record", &game.options.record}, std::pair{"replay", &game.options.replay},
          std::pair{"data-dir", &game.options.dataDir}}) {
        if (path->empty()) continue;
        const std::string why = std::string("--") + name + " is not for the browser";
        std::cerr << "sticktower: " << why << '\n';
        st_web_status(("Bad options in the address: " + why).c_str());
        return 2;
    }
    // Anyone can send a link: it may point the promotion, which offers a download, only at this machine.
    if (!game.options.promoEndpoint.empty() && !game.options.promoEndpoint.starts_with("http://")) {
        std::cerr << "sticktower: a page's address may name only a loopback promotion host\n";
        st_web_status("Bad options in the address: a promotion host must be this machine's (for tests).");
        return 2;
    }
    gGame = &game;
    st_web_sync(1);
    return 0;
}
