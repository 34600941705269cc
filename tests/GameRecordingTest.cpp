// The run's recording kept in memory for the boards: the very text --record writes, dropped once
// past a board's limits.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "app/GameRecording.h"
#include "app/InputLog.h"
#include "support/TempDir.h"

namespace st::test {
namespace {

// The same settings on each call, so the file, the memory copy and the measured header all start
// from equal text.
RunSettings Stack() {
    RunSettings s;
    s.seed = 7;
    s.start = "stack";
    return s;
}

// A press and a release at one point within a single frame. The x position makes frames differ
// from one another.
LoggedFrame FrameAt(float x) {
    LoggedFrame f;
    f.dt = 1.0f / 60.0f;
    f.screen = {540, 960};
    f.input.pointer = {{PointerAction::Down, {x, 100.25f}}, {PointerAction::Up, {x, 100.25f}}};
    return f;
}

TEST(GameRecordingTest, HoldsTheTextARecordedFileHolds) {
    TempDir dir;
    const auto file = dir.Path() / "run.input";
    GameRecording memory(Stack());
    {
        // Both recorders get equal settings and frames, and the inner block ends the writer's life
        // before the file is read back.
        InputLogWriter writer(file, Stack());
        for (int i = 0; i < 5; ++i) {
            writer.Frame(FrameAt(10.5f * static_cast<float>(i)));
            memory.Frame(FrameAt(10.5f * static_cast<float>(i)));
        }
        ASSERT_TRUE(writer.Finish({}));
    }
    std::ifstream in(file);
    const std::string written((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(memory.Whole({}), written);
    std::istringstream text(memory.Whole({}));
    std::string why;
    // Reading the text back shows that it is a usable log, not merely equal to the file.
    const auto log = InputLog::Read(text, "memory", why);
    ASSERT_TRUE(log) << why;
    EXPECT_EQ(log->settings.start, "stack");
    EXPECT_EQ(log->frames.size(), 5u);
}

TEST(GameRecordingTest, IsDroppedPastEitherLimitAndStaysDropped) {
    // Measured, not written as numbers, so the byte limit stays exactly three frames when the
    // format changes. Three frames fill it without passing it and the fourth is one line too many.
    const std::size_t header = InputLogHeader(Stack()).size();
    const std::size_t line = InputLogFrameLine(FrameAt(1)).size();
    struct Case {
        const char* what;
        std::size_t maxBytes;
        // Each case sets the other limit out of reach. For time, three frames take 3/60 s, below
        // 3.5/60, and the fourth makes 4/60. The half frame keeps rounding from deciding.
        double maxSeconds;
        int framesKept;  // before the one that passes the limit
    } cases[] = {
        {"bytes", header + 3 * line, 1e9, 3},
        {"game time", 1u << 20, 3.5 / 60.0, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        GameRecording r(Stack(), c.maxBytes, c.maxSeconds);
        for (int i = 0; i < c.framesKept; ++i) r.Frame(FrameAt(1));
        EXPECT_FALSE(r.Dropped());
        EXPECT_EQ(r.Frames(), c.framesKept);
        r.Frame(FrameAt(1));
        EXPECT_TRUE(r.Dropped());
        EXPECT_EQ(r.Bytes(), 0u);  // the memory is given back
        // A frame after the drop must not start a new recording, which would lack its beginning.
        r.Frame(FrameAt(1));
        EXPECT_EQ(r.Whole({}), "");
    }
}

TEST(GameRecordingTest, TheDefaultLimitsAreTheBoards) {
    // 1800 seconds of game time, and below it 33554432 bytes.
    EXPECT_EQ(GameRecording::kMaxSeconds, 30 * 60);
    EXPECT_EQ(GameRecording::kMaxBytes, 32u << 20);  // what a board unpacks at most
}

}  // namespace
}  // namespace st::test
