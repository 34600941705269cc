#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/CameraStream.h"

namespace st::test {
namespace {

// Waits for the worker without a clock: a condition that the worker is bound to reach.
template <class Done>
void Await(Done done) {
    while (!done()) std::this_thread::yield();
}

TEST(CameraStreamTest, TheNewestPictureWinsAndIsTakenOnce) {
    int made = 0;  // the worker's own
    CameraStream stream([&made](CameraFrame& frame) {
        if (made == 5) return CameraStream::Grabbed::Ended;
        frame.width = ++made;
        frame.height = 1;
        frame.rgba.assign(4, static_cast<std::uint8_t>(made));
        return CameraStream::Grabbed::Picture;
    });
    Await([&] { return stream.Ended(); });
    CameraFrame frame;
    ASSERT_TRUE(stream.Take(frame));
    EXPECT_EQ(frame.width, 5);
    EXPECT_EQ(frame.rgba, std::vector<std::uint8_t>(4, 5));
    EXPECT_FALSE(stream.Take(frame));
    EXPECT_EQ(frame.width, 5);  // left alone
}

TEST(CameraStreamTest, PicturesCrossInOrderWhileTheWorkerRuns) {
    std::atomic<int> grabs{0};
    CameraStream stream([&grabs](CameraFrame& frame) {
        const int n = ++grabs;
        if (n % 3 == 0) return CameraStream::Grabbed::Nothing;  // a wait that brought none
        frame.width = n;
        frame.height = 2;
        frame.rgba.assign(8, static_cast<std::uint8_t>(n));  // pixels and size travel together
        return CameraStream::Grabbed::Picture;
    });
    int last = 0;
    for (int taken = 0; taken < 20;) {
        CameraFrame frame;
        if (!stream.Take(frame)) continue;
        ASSERT_GT(frame.width, last);  // never an older picture after a newer one
        ASSERT_EQ(frame.rgba, std::vector<std::uint8_t>(8, static_cast<std::uint8_t>(frame.width)));
        last = frame.width;
        ++taken;
    }
    EXPECT_FALSE(stream.Ended());
}

}  // namespace
}  // namespace st::test
