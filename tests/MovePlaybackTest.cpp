/*
 * Checks how a peer's stick positions, stamped in microseconds and sent less often than once a
 * frame, become one position a frame on this screen. Begin opens a take, Push adds samples in
 * rising time order, and Advance moves the clock on and returns a position, or none while waiting
 * or past the newest sample.
 */
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "netplay/MovePlayback.h"

namespace st {
namespace {

constexpr float kDt = 1.0f / 60.0f;
// A sixtieth of a second, rounded up: the stamp of frame 39 is 650013, just past the 650000
// microseconds that 39 steps of kDt make.
constexpr std::uint32_t kFrameMicros = 16667;

// A peer that held the stick for `frames` frames, moving it 0.01 a frame along x, sending every
// third frame and the last: what each of this screen's frames plays, none when let go.
std::vector<std::optional<Vec3>> PlayBack(int frames, int extraFrames) {
    MovePlayback playback;
    playback.Begin();
    // The samples are all in before the first Advance, so out[k] is the peer's frame k with no
    // wait in front. Frames between samples are filled in: frame 1 plays 0.01, a third of the way
    // from 0 to 0.03.
    for (int k = 0; k < frames; ++k)
        if (k % 3 == 0 || k == frames - 1)
            playback.Push(static_cast<std::uint32_t>(k) * kFrameMicros, {0.01f * static_cast<float>(k), 0, 0});
    std::vector<std::optional<Vec3>> out;
    for (int k = 0; k < frames + extraFrames; ++k) out.push_back(playback.Advance(kDt));
    return out;
}

TEST(MovePlaybackTest, HoldsTheStickOnTheFramesThePeerHeldItAndWhereItDid) {
    const auto played = PlayBack(40, 5);
    for (int k = 0; k < 40; ++k) {
        ASSERT_TRUE(played[static_cast<std::size_t>(k)]) << "frame " << k;
        EXPECT_NEAR(played[static_cast<std::size_t>(k)]->x, 0.01f * static_cast<float>(k), 1e-5f) << "frame " << k;
    }
    for (int k = 40; k < 45; ++k) EXPECT_FALSE(played[static_cast<std::size_t>(k)]) << "let go, frame " << k;
}

TEST(MovePlaybackTest, StartsOnceTheDelayIsInAndDropsRepeats) {
    MovePlayback playback;
    playback.Begin();
    EXPECT_FALSE(playback.Advance(kDt)) << "nothing yet";
    EXPECT_TRUE(playback.Push(0, {1, 0, 0}));
    EXPECT_TRUE(playback.Push(50'000, {2, 0, 0}));
    EXPECT_FALSE(playback.Advance(kDt)) << "less than the delay is in";
    EXPECT_FALSE(playback.Push(50'000, {9, 9, 9})) << "a repeat";
    EXPECT_FALSE(playback.Push(10'000, {9, 9, 9})) << "older than the newest";
    // 50 ms of samples were too few and 120 ms are enough. The two refused pushes left no trace,
    // hence three samples, and playing starts from the oldest, x = 1.
    EXPECT_TRUE(playback.Push(120'000, {3, 0, 0}));
    EXPECT_EQ(playback.Samples(), 3);
    const auto first = playback.Advance(kDt);
    ASSERT_TRUE(first);
    EXPECT_FLOAT_EQ(first->x, 1);
}

TEST(MovePlaybackTest, TakesTheStickUpAgainWhenALateSampleComes) {
    MovePlayback playback;
    playback.Begin();
    playback.Push(0, {0, 0, 0});
    playback.Finish();  // the last sample so far: plays at once
    EXPECT_TRUE(playback.Advance(kDt));
    EXPECT_FALSE(playback.Advance(kDt)) << "past the newest: let go";
    playback.Push(3 * kFrameMicros, {0.3f, 0, 0});
    // The clock ran on while the stick was let go: this third Advance stands at frame 2, two
    // thirds of the way to the sample at frame 3, so 0.3 gives 0.2.
    const auto again = playback.Advance(kDt);
    ASSERT_TRUE(again);
    EXPECT_NEAR(again->x, 0.2f, 1e-4f) << "on the peer's timeline, between the two samples";
}

TEST(MovePlaybackTest, ANewTakeForgetsTheLastOne) {
    MovePlayback playback;
    playback.Begin();
    playback.Push(500'000, {5, 0, 0});
    playback.Begin();
    EXPECT_EQ(playback.Samples(), 0);
    // Without the second Begin, stamp 0 would be older than 500'000 and refused.
    EXPECT_TRUE(playback.Push(0, {1, 0, 0})) << "earlier stamps count again";
}

}  // namespace
}  // namespace st
