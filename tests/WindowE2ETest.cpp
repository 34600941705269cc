// The built game in a real window under Xvfb, played with real X events (xdotool): a click on
// SOLO, a stick pressed and dragged out of the tower, and the report counting it.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "MainSceneRuntime.h"
#include "TestHelpers.h"
#include "app/StickAim.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "menus/HomePage.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/RectTransform.h"

// PlanPull plays the scene headless to find where to click, press and drag, and the test writes
// those pixels into a bash script that starts the game, moves the pointer and ends the game with
// SIGTERM. RunShell runs the script under xvfb-run, and the JSON report is read only after it
// returns 0. The plan and the real game share no state, only window pixels and fixed sleeps.
extern char** environ;

namespace st::test {
namespace {

namespace fs = std::filesystem;

// The script passes the game no size, so the planned pixels hold only while its window opens at
// this size.
constexpr Vec2 kWindow{540, 960};

bool OnPath(const char* program) {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    for (std::string dir; std::getline(dirs, dir, ':');)
        if (!dir.empty() && access((fs::path(dir) / program).c_str(), X_OK) == 0) return true;
    return false;
}

// Where a player would press and how far to drag, in window pixels (origin top left), worked
// out on the same scene headless: a middle stick of a full row, pulled out toward the camera.
struct Pull {
    Vec2 solo;
    Vec2 press;
    Vec2 step;  // per move
    int moves;
};

// If no aim is found, press, step and moves stay zero, and the test stops on press.x before it
// builds the script. The scene counts y from the bottom and xdotool from the top, hence the flips:
// y = 200 becomes 960 - 200 = 760, and an upward step turns negative.
Pull PlanPull() {
    LLEvent::Reset();
    Runtime runtime(std::make_unique<MemoryPreferenceStore>(), 1);
    LoadMainScene(runtime);
    runtime.input().SetScreenSize(kWindow);
    auto frame = [&] {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    };
    frame();
    World& world = runtime.world();
    Pull pull{};
    const Vec2 solo = world.Find("Canvas/HomePage/SoloButton")->GetComponent<RectTransform>()->ScreenRect().Center();
    pull.solo = {solo.x, kWindow.y - solo.y};
    world.Find("Canvas/HomePage")->GetComponent<HomePage>()->NewGame("solo");
    // 90 frames of 1/60 s give the new game 1.5 s before the aim is taken; the script sleeps 2 s
    // there.
    for (int i = 0; i < 90; ++i) frame();
    GamePage& page = *world.Find("Canvas/GamePage")->GetComponent<GamePage>();
    GameObject& stick = *page.TowerList()->Sticks[8 * 3].Get();  // row 8, the middle one
    // Where the built-in player presses and how it drags, so that the stick comes out in a stroke
    // that stays inside the window.
    if (const std::optional<StickAim> aim = AimAtStick(world, page.Tower->transform(), stick)) {
        pull.press = {aim->press.x, kWindow.y - aim->press.y};
        pull.moves = 40;
        const Vec2 perMove = aim->pixelsPerUnit * (kFullPull / static_cast<float>(pull.moves));
        pull.step = {perMove.x, -perMove.y};
    }
    LLEvent::Reset();
    return pull;
}

// Returns the shell's exit code, or -1 if the spawn fails or a signal ended it. argv points into
// the strings of args, so args must be complete before the pointers are taken.
int RunShell(const std::string& script) {
    std::vector<std::string> args = {"/bin/bash", "-c", script};
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(WindowE2ETest, ClickSoloAndPullAStickOutWithRealEvents) {
    const char* self = std::getenv("ST_SELF");
    if (!self || !*self) GTEST_SKIP() << "ST_SELF names no game binary";
    if (!OnPath("xvfb-run") || !OnPath("xdotool")) GTEST_SKIP() << "needs xvfb-run and xdotool";
    const Pull pull = PlanPull();
    ASSERT_GT(pull.press.x, 0) << "no visible end of the stick to press";

    TempDir dir("sticktower-e2e");
    const fs::path report = dir.Path() / "report.json";
    std::ostringstream moves;
    // Each position is worked out from the press point, so rounding does not add up: from a whole
    // pixel, steps of 2.4 land at 2, 5, 7, where rounding each step would give 2, 4, 6.
    for (int i = 1; i <= pull.moves; ++i)
        moves << "xdotool mousemove --window $w " << std::lround(pull.press.x + pull.step.x * static_cast<float>(i))
              << ' ' << std::lround(pull.press.y + pull.step.y * static_cast<float>(i)) << "; sleep 0.03\n";
    std::ostringstream script;
    // With set -e a failed mouse command ends the run with a nonzero code. The final wait passes
    // on the game's own exit status, so the game must exit with 0 on SIGTERM.
    script << "set -e\n"
           << "'" << self << "' --mute --data-dir '" << (dir.Path() / "data").string() << "' --report '"
           << report.string() << "' 2> '" << (dir.Path() / "stderr").string() << "' &\n"
           << "game=$!\n"
           << "w=$(xdotool search --sync --name 'Stick Tower' | head -n 1)\n"
           << "sleep 1\n"
           << "xdotool mousemove --window $w " << std::lround(pull.solo.x) << ' ' << std::lround(pull.solo.y)
           << " click 1\n"
           << "sleep 2\n"
           << "xdotool mousemove --window $w " << std::lround(pull.press.x) << ' ' << std::lround(pull.press.y)
           << "; sleep 0.2; xdotool mousedown 1; sleep 0.2\n"
           << moves.str() << "xdotool mouseup 1\n"
           << "sleep 4\n"
           << "kill -TERM $game\n"
           << "wait $game\n";
    // The script becomes one single-quoted argument of the outer shell, so each quote inside
    // closes the string, adds an escaped quote and opens it again.
    const std::string wrapped = "xvfb-run -a -s '-screen 0 600x1000x24' bash -c " + [&] {
        std::string quoted = "'";
        for (char c : script.str()) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
        return quoted + "'";
    }();
    ASSERT_EQ(RunShell(wrapped), 0) << "the run in the window failed";

    std::ifstream in(report);
    ASSERT_TRUE(in) << "no report";
    const nlohmann::json r = nlohmann::json::parse(in);
    EXPECT_EQ(r["games_started"], 1) << "the click on SOLO started a game";
    EXPECT_GE(r["analytics"].value("StickTouched", 0), 1) << "the press took the stick";
    EXPECT_GE(r["analytics"].value("StickDestroyed", 0), 1) << "the stick reached the table";
    EXPECT_EQ(r["games_over"], 0) << "and nothing else fell";
}

}  // namespace
}  // namespace st::test
