// The built game, run as a player's script runs it: headless, with a data directory and a report.
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BuiltGameTest.h"
#include "storage/SqlitePreferenceStore.h"

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#include <stb/stb_image.h>

namespace st::test {
namespace {

namespace fs = std::filesystem;

// Runs the built game as a separate process and judges it only by what it leaves behind: exit
// code, stderr, JSON report, files in the data directory and a PNG screenshot. Each test hands a
// command line to Run, or to Start and Wait when it must act while the game is running, and then
// reads the results. Runs in one test share data_, so tests that compare several good runs delete
// it before each one. Picture turns a screenshot into pixels that the page checks probe at fixed
// coordinates.
class SmokeTest : public BuiltGameTest {
protected:
    // Reads the file anew on each call, so call it only after the game has exited. A missing or
    // half-written report makes parse throw, which fails the test.
    nlohmann::json Report() const {
        std::ifstream in(report_);
        return nlohmann::json::parse(in);
    }

    // Only names the path; nothing here creates the directory. Its existence therefore proves that
    // the game got far enough to write, which the bad command line test relies on.
    const fs::path data_ = dir_.Path() / "data";
    const fs::path report_ = dir_.Path() / "report.json";
};

TEST_F(SmokeTest, BotRunWritesItsDataAndAReportThatAddsUp) {
    ASSERT_EQ(Run({"--headless", "--start", "solo", "--bot", "--frames", "900", "--seed", "3", "--data-dir",
                   data_.string(), "--report", report_.string()}),
              0)
        << Stderr();
    EXPECT_EQ(Stderr(), "") << "the debug log stays off stderr without --verbose";
    for (const char* file : {"prefs.db", "debug.log", "analytics-primary.jsonl", "analytics-secondary.jsonl"})
        EXPECT_TRUE(fs::exists(data_ / file)) << file;

    const nlohmann::json r = Report();
    EXPECT_EQ(r["frames"], 900);
    EXPECT_GT(r["frame_ms"]["p50"].get<double>(), 0);
    EXPECT_LE(r["frame_ms"]["p50"].get<double>(), r["frame_ms"]["max"].get<double>());
    EXPECT_EQ(r["games_started"], 1);
    // Either outcome is accepted within 900 frames, but the list of scores must agree with it.
    const int over = r["games_over"];
    EXPECT_TRUE(over == 0 || over == 1);
    EXPECT_EQ(r["scores"].size(), static_cast<std::size_t>(over)) << "every game over has its score";
    EXPECT_EQ(r["analytics"]["NewGame"], 1);
    // value() yields 0 for an event that is not in the report, so its absence fails the comparison
    // instead of looking up a key that a const json object must already hold.
    EXPECT_GE(r["analytics"].value("StickTouched", 0), 1) << "the built-in player took a stick";
    EXPECT_GT(r["sticks_live"].get<int>(), 40);
    // One physics body per live stick: a body left behind by a removed stick, or a stick without
    // one, breaks the equality.
    EXPECT_EQ(r["bodies_live"], r["sticks_live"]);
}

TEST_F(SmokeTest, TheBuiltInPlayerPlaysTheStackingGames) {
    struct Case {
        const char* start;
        const char* endEvent;  // besides "GameOver"
    };
    for (const Case& c : {Case{"stack", "DisplayRetryPopup"}, Case{"infinite", "NewGame"}}) {
        SCOPED_TRACE(c.start);
        // The second mode must not start from the preferences and analytics of the first.
        fs::remove_all(data_);
        // No frame limit is given, so two finished games are what should end the run.
        ASSERT_EQ(Run({"--headless", "--start", c.start, "--bot", "--games", "2", "--seed", "3", "--data-dir",
                       data_.string(), "--report", report_.string()}),
                  0)
            << Stderr();
        const nlohmann::json r = Report();
        EXPECT_EQ(r["games_started"], 2);
        EXPECT_EQ(r["games_over"], 2);
        // Stops on a wrong count, because the loop below would pass on an empty list.
        ASSERT_EQ(r["scores"].size(), 2u);
        for (const auto& score : r["scores"]) EXPECT_GT(score.get<int>(), 0);
        EXPECT_EQ(r["analytics"]["NewGame"], 2);
        EXPECT_GE(r["analytics"].value("GameOver", 0), 2);
        EXPECT_GE(r["analytics"].value(c.endEvent, 0), 2);
    }
}

TEST_F(SmokeTest, TheBuiltInPlayerUnlocksAndChoosesInTheShop) {
    ASSERT_EQ(Run({"--headless", "--start", "shop", "--bot", "--seed", "5", "--seconds", "30", "--data-dir",
                   data_.string(), "--report", report_.string()}),
              0)
        << Stderr();
    const nlohmann::json r = Report();
    for (const char* event : {"TapShopItem", "UnlockTexture", "SetCurrentTexture"})
        EXPECT_GE(r["analytics"].value(event, 0), 1) << event;
    // Opened only after Run has returned, so this reads what the finished game stored, not a
    // database still in use.
    const auto store = SqlitePreferenceStore::Open(data_ / "prefs.db");
    ASSERT_TRUE(store);
    // With exceptions off, malformed text gives a discarded value, which the is_array check then
    // rejects.
    const nlohmann::json unlocked = nlohmann::json::parse(store->GetString("StickTexturesUnlocked"), nullptr, false);
    ASSERT_TRUE(unlocked.is_array());
    EXPECT_GE(unlocked.size(), 2u) << "a texture bought besides the default";
    const std::string chosen = store->GetString("CurrentStickTexture");
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), chosen), unlocked.end()) << chosen;
}

TEST_F(SmokeTest, StopSignalEndsTheRunLikeAQuit) {
    // Start returns while the game runs. The frame limit is far too high to be reached here, so a
    // report with fewer frames shows that the signal ended the run.
    const pid_t pid = Start({"--headless", "--start", "solo", "--frames", "100000000", "--data-dir", data_.string(),
                             "--report", report_.string()});
    ASSERT_GT(pid, 0);
    // Wait until the game has begun writing its data, then ask it to stop.
    for (int i = 0; i < 200 && !fs::exists(data_ / "analytics-primary.jsonl"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    // The wait above gives up after 200 polls of 25 ms, about 5 seconds. This pause lets some
    // frames pass before the signal.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ASSERT_EQ(kill(pid, SIGTERM), 0);
    // An unhandled SIGTERM would kill the process without an exit code of its own; 0 means the
    // game caught it and shut down normally, report included.
    EXPECT_EQ(Wait(pid), 0) << Stderr();
    const nlohmann::json r = Report();
    EXPECT_GT(r["frames"].get<long long>(), 0);
    EXPECT_LT(r["frames"].get<long long>(), 100000000);
}

TEST_F(SmokeTest, BadCommandLinesAreRefusedBeforeTheRun) {
    const std::string missingDir = (dir_.Path() / "no" / "such" / "dir" / "r.json").string();
    const std::vector<std::vector<std::string>> cases = {
        {"--report", missingDir}, {"--report", dir_.Path().string()}, {"--games", "2"},
        {"--ad-latency", "inf"},  {"--ad-load-fail", "nan"},          {"--seconds", "nan"},
        {"--start", "moon"},
    };
    for (std::vector<std::string> args : cases) {
        // Traced before the common arguments go in front, while args[0] is still the option under
        // test. The loop copies each case, so the table stays unchanged.
        SCOPED_TRACE(args[0] + " " + args[1]);
        args.insert(args.begin(), {"--headless", "--frames", "5", "--data-dir", data_.string()});
        // Code 2 marks a refused command line, apart from the 1 expected when no display is found.
        EXPECT_EQ(Run(args), 2);
        const std::string err = Stderr();
        EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
        EXPECT_FALSE(fs::exists(data_)) << "nothing ran";
    }
}

TEST_F(SmokeTest, WithoutADisplayTheWindowSaysSoInOneLine) {
    // The game's environment without any display, as on a server; the test's own is put back.
    std::vector<std::pair<std::string, std::string>> saved;
    // The value is copied into saved before unsetenv can invalidate the pointer. Variables that
    // were not set are not recorded, so they stay unset afterwards.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"})
        if (const char* v = std::getenv(name)) saved.emplace_back(name, v), unsetenv(name);
    const int code = Run({"--frames", "5", "--mute", "--data-dir", data_.string()});
    // Restored before the first check, so later tests get their environment back whatever the
    // outcome.
    for (const auto& [name, value] : saved) setenv(name.c_str(), value.c_str(), 1);
    EXPECT_EQ(code, 1) << "no invisible window that runs on";
    const std::string err = Stderr();
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("--headless"), std::string::npos) << err;
}

// A PNG read back as RGB; (x, y) from the top left.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::array<int, 3>> pixels;
    static Picture Load(const fs::path& file) {
        Picture p;
        int channels = 0;
        // The final 3 asks for three bytes per pixel whatever the file holds, which the 3 * i
        // indexing below depends on. channels only receives the file's own count.
        stbi_uc* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 3);
        // An empty picture has width 0, so the caller's size assertion stops the test before At
        // can index into nothing.
        if (!data) return {};
        for (int i = 0; i < p.width * p.height; ++i)
            p.pixels.push_back({data[3 * i], data[3 * i + 1], data[3 * i + 2]});
        stbi_image_free(data);
        return p;
    }
    // Rows are stored one after another without a range check: in a 540 wide picture (270, 434) is
    // index 434 * 540 + 270 = 234630.
    std::array<int, 3> At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    // Red must lead blue by more than 40, so (180, 130, 90) counts while greys and blues do not.
    bool Wood(int x, int y) const { return At(x, y)[0] > At(x, y)[2] + 40; }
    // Tests the darkest channel, so a bright but tinted pixel fails.
    bool White(int x, int y) const { return std::min({At(x, y)[0], At(x, y)[1], At(x, y)[2]}) > 235; }
    bool Dark(int x, int y) const { return std::max({At(x, y)[0], At(x, y)[1], At(x, y)[2]}) < 90; }
    // The right and bottom edges are excluded: (40, 320, 500, 390) covers 460 * 70 = 32200 pixels.
    int WhiteIn(int x0, int y0, int x1, int y1) const {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) n += White(x, y) ? 1 : 0;
        return n;
    }
};

TEST_F(SmokeTest, HeadlessScreenshotsShowThePage) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void(const Picture&)> check;
    };
    const Case cases[] = {
        {"home",
         {"--frames", "150"},
         [](const Picture& p) {
             EXPECT_GT(p.WhiteIn(40, 320, 500, 390), 4000) << "the title";
             EXPECT_TRUE(p.Dark(270, 434)) << "the page's backdrop, with no scene through it";
         }},
        {"a classic game",
         {"--start", "solo", "--frames", "150"},
         [](const Picture& p) {
             // The tower stands in the middle with the sky beside and above it.
             for (int y : {400, 550, 700}) EXPECT_TRUE(p.Wood(270, y)) << "the tower at y " << y;
             EXPECT_FALSE(p.Wood(270, 250)) << "sky above the tower";
             EXPECT_FALSE(p.Wood(60, 400)) << "sky beside the tower";
         }},
        {"a game over",
         {"--start", "solo", "--bot", "--games", "1", "--seed", "3"},
         [](const Picture& p) {
             EXPECT_TRUE(p.White(60, 300) && p.White(480, 700)) << "the popup's card";
             EXPECT_TRUE(p.Dark(200, 130)) << "the game dimmed behind it";
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path shot = dir_.Path() / "shot.png";
        fs::remove_all(data_);
        // The size is fixed because the checks use coordinates of a 540 by 960 page.
        std::vector<std::string> args = {"--headless",   "--size",       "540x960",    "--data-dir",
                                         data_.string(), "--screenshot", shot.string()};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ASSERT_EQ(Run(args), 0) << Stderr();
        const Picture p = Picture::Load(shot);
        ASSERT_EQ(p.width, 540);
        ASSERT_EQ(p.height, 960);
        std::set<std::array<int, 3>> colours(p.pixels.begin(), p.pixels.end());
        EXPECT_GT(colours.size(), 200u) << "shaded and antialiased, not a few flat fills";
        std::map<std::array<int, 3>, int> counts;
        for (const auto& px : p.pixels) ++counts[px];
        int most = 0;
        for (const auto& [colour, n] : counts) most = std::max(most, n);
        // The limit is 80 percent of 518400 pixels, which is 414720.
        EXPECT_LT(most, static_cast<int>(p.pixels.size() * 8 / 10)) << "not one colour over the page";
        c.check(p);
    }
}

}  // namespace
}  // namespace st::test
