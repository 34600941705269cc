// The input log: what is written is read back bit for bit, anything else is refused with one
// line, and what a recorder makes of a frame's writers replays to the very same input.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <limits>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "TestHelpers.h"
#include "app/InputLog.h"
#include "app/InputRecorder.h"
#include "app/InputReplay.h"

namespace st::test {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps every byte, so the damage cases work on exactly what the writer put on disk. A
// file that cannot be opened gives an empty string.
std::string Read(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void Write(const fs::path& file, const std::string& text) { std::ofstream(file, std::ios::binary) << text; }

// Fields are compared with no tolerance, so a number that loses its last digit on the way through
// the file fails. The sizes are checked first because the loops index both frames by the first
// one's counts.
bool SameFrame(const LoggedFrame& a, const LoggedFrame& b) {
    if (a.dt != b.dt || a.screen != b.screen || a.input.back != b.input.back) return false;
    if (a.input.pointer.size() != b.input.pointer.size() || a.input.touches.size() != b.input.touches.size())
        return false;
    for (std::size_t i = 0; i < a.input.pointer.size(); ++i)
        if (a.input.pointer[i].action != b.input.pointer[i].action ||
            a.input.pointer[i].position != b.input.pointer[i].position)
            return false;
    for (std::size_t i = 0; i < a.input.touches.size(); ++i) {
        const Touch& x = a.input.touches[i];
        const Touch& y = b.input.touches[i];
        if (x.fingerId != y.fingerId || x.position != y.position || x.deltaPosition != y.deltaPosition ||
            x.phase != y.phase)
            return false;
    }
    return true;
}

class InputLogTest : public ::testing::Test {
protected:
    TempDir dir_;
    // Built from dir_, so it has to be declared after it.
    const fs::path file_ = dir_.Path() / "run.input";
};

TEST_F(InputLogTest, ReadsBackExactlyWhatWasWritten) {
    // The seed is the largest 64-bit unsigned value, which a detour through a double would round,
    // and 0.1 and 1/3 have no exact binary form, so they survive only if enough digits are
    // written.
    const RunSettings settings{18446744073709551615ull, "pvp", "mixed", 0.1, 1.0 / 3.0, 2.5};
    const float third = 1.0f / 3.0f;
    std::vector<LoggedFrame> frames = {
        {1.0f / 60.0f, {540, 960}, {}},
        {third,
         {1080.5f, 1920},
         {{{PointerAction::Down, {third, 1e-7f}}, {PointerAction::Move, {-0.0f, 3e38f}}}, {}, true}},
        {0.0666f, {540, 960}, {{{PointerAction::Up, {12.25f, 7}}}, {}, false}},
    };
    std::vector<Touch> touches;
    for (TouchPhase p :
         {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Stationary, TouchPhase::Ended, TouchPhase::Canceled})
        touches.push_back({static_cast<int>(touches.size()), {third * 7, 99.125f}, {-third, 0.1f}, p});
    frames.push_back({1e-3f, {540, 960}, {{}, touches, false}});
    const std::vector<StickPose> end = {{{third, -2.5f, 1e-20f}, {0.70710677f, 0, -0.70710677f, 1e-9f}},
                                        {{0, 4.125f, 0}, {}}};

    InputLogWriter writer(file_, settings);
    for (const LoggedFrame& f : frames) writer.Frame(f);
    ASSERT_TRUE(writer.Finish(end));

    std::string why;
    const auto log = InputLog::Load(file_, why);
    ASSERT_TRUE(log) << why;
    EXPECT_EQ(log->settings.seed, settings.seed);
    EXPECT_EQ(log->settings.start, "pvp");
    EXPECT_EQ(log->settings.ads, "mixed");
    EXPECT_EQ(log->settings.adLoadFail, settings.adLoadFail);
    EXPECT_EQ(log->settings.adShowFail, settings.adShowFail);
    EXPECT_EQ(log->settings.adLatency, settings.adLatency);
    ASSERT_EQ(log->frames.size(), frames.size());
    for (std::size_t i = 0; i < frames.size(); ++i) EXPECT_TRUE(SameFrame(log->frames[i], frames[i])) << i;
    EXPECT_EQ(log->end, end);
}

struct DamageCase {
    const char* name;
    std::function<std::string(const std::string&)> damage;  // of a good log's text
    const char* says;
};
// googletest finds this by argument-dependent lookup, so it must stay in DamageCase's namespace;
// failures then show the case's name instead of its raw bytes.
void PrintTo(const DamageCase& c, std::ostream* os) { *os << c.name; }

// Changes the first match only, and returns the text as it was when there is none. A case whose
// pattern no longer occurs is then caught by the check that the log was really damaged.
std::string Replace(std::string text, const std::string& from, const std::string& to) {
    const auto at = text.find(from);
    return at == std::string::npos ? text : text.replace(at, from.size(), to);
}

class DamagedLogTest : public InputLogTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedLogTest, IsRefusedWithOneLineSayingWhy) {
    const DamageCase& c = GetParam();
    {
        // The inner scope destroys the writer before the file is read back and overwritten.
        InputLogWriter writer(file_, RunSettings{});
        // The cases search for this content: the press at x 10 gives "down 10", the step of 1/60
        // gives "0.016666668", and the two frames give "end 2". Changing one of these means
        // changing the patterns below.
        writer.Frame({1.0f / 60, {540, 960}, {{{PointerAction::Down, {10, 20}}}, {}, false}});
        writer.Frame({1.0f / 60, {540, 960}, {{{PointerAction::Up, {10, 20}}}, {}, false}});
        ASSERT_TRUE(writer.Finish({{{1, 2, 3}, {}}}));
    }
    const std::string good = Read(file_);
    const std::string bad = c.damage(good);
    ASSERT_NE(bad, good) << "the case damages the log";
    Write(file_, bad);
    std::string why;
    EXPECT_FALSE(InputLog::Load(file_, why));
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    EXPECT_NE(why.find(file_.string()), std::string::npos) << why;
    EXPECT_NE(why.find(c.says), std::string::npos) << why;
}

// The cuts keep the text up to a marker. CutInsideAFrame keeps seven characters from "down" on,
// that is "down 10", so the position has lost its second number. FramesMissing leaves the frames
// alone and raises only the closing count from 2 to 3, so the two disagree.
INSTANTIATE_TEST_SUITE_P(
    InputLog, DamagedLogTest,
    ::testing::Values(
        DamageCase{"Empty", [](const std::string&) { return std::string(); }, "not a Stick Tower input log"},
        DamageCase{"Foreign", [](const std::string&) { return std::string("{\"frames\": 600}\n"); },
                   "not a Stick Tower input log"},
        DamageCase{"OtherVersion", [](const std::string& s) { return Replace(s, "input 1", "input 2"); },
                   "another version"},
        DamageCase{"CutAfterAFrame", [](const std::string& s) { return s.substr(0, s.find("end")); }, "cut short"},
        DamageCase{"CutInTheSettings", [](const std::string& s) { return s.substr(0, s.find("ads")); }, "cut short"},
        DamageCase{"CutInsideAFrame", [](const std::string& s) { return s.substr(0, s.find("down") + 7); }, "line 8"},
        DamageCase{"CutInTheSticks", [](const std::string& s) { return s.substr(0, s.find("stick ")); }, "cut short"},
        DamageCase{"NotANumber", [](const std::string& s) { return Replace(s, "down 10", "down nan"); },
                   "bad pointer position"},
        DamageCase{"NoTime", [](const std::string& s) { return Replace(s, "frame 0.016666668", "frame 0"); },
                   "time step"},
        DamageCase{"FramesMissing", [](const std::string& s) { return Replace(s, "end 2", "end 3"); }, "3 frames"},
        DamageCase{"TextAfterTheEnd", [](const std::string& s) { return s + "frame 1 1 1\n"; }, "after the end"},
        DamageCase{"UnknownPage", [](const std::string& s) { return Replace(s, "start home", "start moon"); },
                   "start page"}));

TEST_F(InputLogTest, MissingFileIsRefused) {
    std::string why;
    EXPECT_FALSE(InputLog::Load(dir_.Path() / "nothing.input", why));
    EXPECT_NE(why.find("nothing.input"), std::string::npos);
}

// Writers of one frame, as a run has them: the built-in player writing to the input directly,
// then the window's frame (or none).
struct ScriptedFrame {
    // May be empty for a frame in which only the window writes; RecordAndReplay() checks before
    // calling it.
    std::function<void(Input&)> player;
    InputFrame window;
    Vec2 screen{540, 960};
};

// Records the frames, replays the log on a fresh input, and checks the game would see the
// same thing in every frame.
void RecordAndReplay(const fs::path& file, const std::vector<ScriptedFrame>& script) {
    Input live;
    std::vector<Input> seen;
    std::string why;
    auto recorder = InputRecorder::Open(file, GameOptions{}, live, why);
    ASSERT_TRUE(recorder) << why;
    float dt = 0.01f;
    for (const ScriptedFrame& f : script) {
        live.BeginFrame();
        live.SetScreenSize(f.screen);
        if (f.player) f.player(live);
        // The player's writes are already in `live` when Capture() is called, while the window's
        // go in through the callback, which applies them and also returns them. That split is what
        // lets the recorder tell the two writers apart.
        recorder->Capture(live, [&f](Input& in) {
            ApplyInputFrame(f.window, in);
            return f.window;
        });
        // A copy taken once both writers are done and before the next BeginFrame(): the state the
        // game would see in this frame.
        seen.push_back(live);
        recorder->EndFrame(dt += 0.001f);
    }
    ASSERT_TRUE(recorder->Finish({}));

    auto log = InputLog::Load(file, why);
    ASSERT_TRUE(log) << why;
    ASSERT_EQ(log->frames.size(), script.size());
    // Takes the log over by move, so `log` is not to be read after this; its frame count is
    // checked before for that reason.
    InputReplay replay(std::move(*log));
    Input replayed;
    for (std::size_t i = 0; i < script.size(); ++i) {
        // Nothing but BeginFrame() and Feed() touches this input, so the state that SameInput()
        // compares has to come from the log, one logged frame per pass.
        replayed.BeginFrame();
        replay.Feed(replayed);
        EXPECT_TRUE(SameInput(replayed, seen[i])) << "frame " << i;
    }
    EXPECT_TRUE(replay.Done());
}

TEST_F(InputLogTest, PlayerAndWindowInputReplaysToTheSameInput) {
    DebugCapture debug;
    constexpr float third = 1.0f / 3.0f;
    using A = PointerAction;
    // The frames form one running story, not separate cases: a button pressed in one stays held
    // until a release, often in a later one, so removing or moving a frame changes what the next
    // ones mean.
    std::vector<ScriptedFrame> script = {
        {[](Input& in) {
             in.PointerDown({100.3f, 200.7f});
         },
         {}},
        {[](Input& in) {
             in.PointerMove({103.1f, 199.9f});
         },
         {}},
        {[](Input& in) {
             in.PointerMove({105.9f, 199.1f});
         },
         {},
         {1080, 1920}},  // the window grew
        {[](Input& in) {
             in.PointerUp({105.9f, 199.1f});
         },
         {}},
        {[](Input& in) {  // a tap on a button: press and release in one frame
             in.PointerDown({270, 480});
             in.PointerUp({270, 480});
         },
         {}},
        {[](Input& in) {
             in.PointerDown({10, 10});
         },
         {}},
        {[](Input& in) {  // let go and press again elsewhere
             in.PointerUp({10, 10});
             // This press stays held into the window's first frame, which releases it at this same
             // position.
             in.PointerDown({third, 2 * third});
         },
         {}},
        // The window's frames hold what a single state cannot tell: a press, then moves.
        {{},
         {{{A::Up, {third, 2 * third}},
           {A::Down, {7.1f, 8.3f}},
           {A::Move, {9.7f, 1.1f}},
           {A::Move, {2 * third, third}}},
          {{0, {5, 5}, {}, TouchPhase::Began}},
          false}},
        {{}, {{{A::Move, {11.3f, 12.9f}}}, {{0, {6, 7}, {1, 2}, TouchPhase::Moved}}, true}},
        // The player and the window in the same frame.
        {[](Input& in) {
             // The button held here was pressed by the window two frames before; the player moves
             // the pointer and the window then lets go at x 41.5. The empty frame that follows
             // checks that the release does not linger in the replay.
             in.PointerMove({40, 40});
         },
         {{{A::Up, {41.5f, 40}}}, {}, false}},
        {{}, {}},
    };
    RecordAndReplay(file_, script);
    EXPECT_FALSE(debug.Has("Recording")) << "every frame was logged exactly";
}

TEST_F(InputLogTest, PlayerWritesThatCannotBeToldApartAreReported) {
    DebugCapture debug;
    // A press and a move of the held pointer in one frame leaves a movement no single event gives.
    const std::vector<ScriptedFrame> script = {
        {[](Input& in) {
             in.PointerDown({1, 1});
         },
         {}},
        {[](Input& in) {
             in.PointerUp({1, 1});
             in.PointerDown({5, 5});
             in.PointerMove({9, 9});
         },
         {}},
    };
    Input live;
    std::string why;
    auto recorder = InputRecorder::Open(file_, GameOptions{}, live, why);
    ASSERT_TRUE(recorder) << why;
    for (const ScriptedFrame& f : script) {
        live.BeginFrame();
        f.player(live);
        // An empty callback stands for a frame with no window input, so the player is the only
        // writer.
        recorder->Capture(live, {});
        recorder->EndFrame(0.01f);
    }
    // The recorder counts from one: frame 2 is the second scripted one, where the pointer is let
    // go, pressed again at 5 and moved to 9.
    EXPECT_TRUE(debug.Has("Recording", "frame 2"));
}

}  // namespace
}  // namespace st::test
