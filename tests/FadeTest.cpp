// The screen fade: its opacity over frames, its overlay, and the message it sends at its end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestHelpers.h"
#include "WorldFixture.h"
#include "menus/Fade.h"
#include "runtime/Overlay.h"

namespace st::test {
namespace {

// Runs a screen fade inside a small world and watches it from three sides: the opacity in
// `color.a`, the rectangles of the last overlay, and a counter raised when the target receives
// "Done". The fixture makes the fade and the target before the world begins, then steps one frame.
// Tests start fades through the static `Fade::In` and `Fade::Out`, which have to find the fade
// themselves, and then advance it frame by frame. The counter lives for a whole test, so a test
// with several cases must clear it between them.
class Receiver : public ComponentT<Receiver> {};

// Something else on the overlay, made after the fade so that it draws after it.
class OverlayPanel : public ComponentT<OverlayPanel> {
public:
    void OnOverlay(Overlay& overlay) override { overlay.DrawRect(10, 10, 100, 100, {1, 0, 0, 1}); }
};

class FadeTest : public WorldTest {
protected:
    void SetUp() override {
        runtime.input().SetScreenSize({540, 960});
        world().SetDrawing(true);
        fade = &world().CreateObject("Fade").AddComponent<Fade>();
        // Alpha starts at 0 and the three channels differ, so a cover drawn in the wrong tint
        // shows up in the blue check.
        fade->color = {0.1f, 0.2f, 0.3f, 0};
        target = &world().CreateObject("Target");
        target->AddComponent<Receiver>().OnMessage("Done", [this] { ++messages; });
        world().Begin();
        Step();
    }

    float Alpha() const { return fade->color.a; }
    // Frames until the opacity reaches its end, at most `limit`; the message never goes before.
    int StepToTheEnd(int limit = 200) {
        // The counter is checked on the end frame too, so a message sent in the same frame as the
        // end fails here; the caller must take one more step to see it.
        for (int frames = 1; frames <= limit; ++frames) {
            Step();
            EXPECT_EQ(messages, 0) << "before the frame after the end";
            // `opaque` marks a fade in, which falls to 0; otherwise alpha rises to 1. The
            // comparisons are not equalities because the last step may overshoot.
            if (fade->opaque ? Alpha() <= 0 : Alpha() >= 1) return frames;
        }
        ADD_FAILURE() << "the fade did not end";
        return limit;
    }
    const std::vector<OverlayRect>& Drawn() { return world().LastOverlay().Rects(); }

    Fade* fade = nullptr;
    GameObject* target = nullptr;
    int messages = 0;
};

TEST_F(FadeTest, OutRisesByTheFrameTimeCoversTheScreenAndStays) {
    fade->fadeTime = 1;
    Fade::Out();
    EXPECT_EQ(Alpha(), 0);
    Step();
    EXPECT_FLOAT_EQ(Alpha(), 1.0f / 60);
    ASSERT_EQ(Drawn().size(), 1u);
    const OverlayRect& r = Drawn()[0];
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    EXPECT_EQ(r.width, 540);
    EXPECT_EQ(r.height, 960);
    EXPECT_EQ(r.depth, -9999);
    EXPECT_FLOAT_EQ(r.color.a, 1.0f / 60);
    EXPECT_FLOAT_EQ(r.color.b, 0.3f) << "tinted with the fade's colour";

    // One frame was already stepped above, hence the + 1. Sixty steps of 1/60 make one second, and
    // the tolerance of one frame absorbs float rounding.
    EXPECT_NEAR(StepToTheEnd() + 1, 60, 1) << "about a second";
    EXPECT_LT(Alpha(), 1 + 1.0f / 60) << "overshoots by less than a frame's step";
    const float end = Alpha();
    Step(30);
    EXPECT_EQ(Alpha(), end);
    ASSERT_EQ(Drawn().size(), 1u) << "the screen stays covered";
    EXPECT_EQ(Drawn()[0].color.a, end);
    EXPECT_EQ(messages, 0);
}

TEST_F(FadeTest, TheMessageGoesOnceOneFrameAfterTheEndAndOnlyWithAnAction) {
    struct Case {
        bool opaque;
        const char* action;
        int messages;
    };
    // Direction and action are crossed: an empty action must leave `fireEvent` false and the
    // counter at 0 in both directions.
    for (const Case c : {Case{true, "", 0}, Case{true, "Done", 1}, Case{false, "", 0}, Case{false, "Done", 1}}) {
        SCOPED_TRACE(std::string(c.opaque ? "In" : "Out") + "(target, \"" + c.action + "\")");
        messages = 0;
        fade->fadeTime = 0.25f;
        c.opaque ? Fade::In(target, c.action) : Fade::Out(target, c.action);
        EXPECT_EQ(Alpha(), c.opaque ? 1 : 0);
        EXPECT_EQ(fade->fireEvent, c.messages == 1);
        StepToTheEnd();
        Step();
        EXPECT_EQ(messages, c.messages) << "the frame after the end";
        Step(20);
        EXPECT_EQ(messages, c.messages) << "once";
        EXPECT_EQ(Drawn().empty(), c.opaque) << "a fade in leaves nothing drawn, a fade out the cover";
    }
}

TEST_F(FadeTest, ANewFadeDropsTheMessageOfTheOneUnderWay) {
    Fade::Out(target, "Done");
    // Thirty frames of a one-second fade bring alpha to about 0.5, so the jump to 1 below cannot
    // be mistaken for progress.
    Step(30);
    ASSERT_GT(Alpha(), 0.4f);
    Fade::In();
    EXPECT_EQ(Alpha(), 1) << "jumps to the new start";
    Step();
    EXPECT_FLOAT_EQ(Alpha(), 1 - 1.0f / 60);
    StepToTheEnd();
    // The extra frames leave time for the dropped message to arrive late, if it were still
    // pending.
    Step(30);
    EXPECT_EQ(messages, 0);
    EXPECT_TRUE(Drawn().empty());
}

TEST_F(FadeTest, TargetsWithoutAReceiverOrGoneBeforeTheEndGetNothingAndRaiseNothing) {
    DebugCapture debug;
    GameObject& deaf = world().CreateObject("Deaf");
    Fade::Out(&deaf, "Done");
    StepToTheEnd();
    Step(5);
    EXPECT_FALSE(fade->fireEvent) << "sent, to no receiver";

    Fade::In(target, "Done");
    Step(10);
    world().Destroy(*target);
    StepToTheEnd();
    Step(5);
    EXPECT_EQ(messages, 0);
    // GoogleTest evaluates the streamed part only on failure, so `front()` is not reached while
    // the list is empty.
    EXPECT_TRUE(debug.Lines().empty()) << debug.Lines().front();
}

TEST_F(FadeTest, TheCoverLiesOverEveryOtherOverlayElement) {
    world().CreateObject("Panel").AddComponent<OverlayPanel>();
    Fade::Out();
    Step();
    const auto order = world().LastOverlay().InDrawingOrder();
    ASSERT_EQ(order.size(), 2u);
    // `Rects()` keeps the order of the draw calls, while `InDrawingOrder()` puts the fade last
    // through its depth of -9999 against the panel's 0.
    EXPECT_EQ(Drawn().back().depth, 0) << "the panel drew last";
    EXPECT_EQ(order.back()->depth, Fade::kDepth) << "the fade is drawn over it";
}

TEST_F(FadeTest, AFadeDestroyedIsSearchedForAgainAndWithoutOneOnlyTheErrorIsLogged) {
    Fade::Out();
    world().Destroy(fade->gameObject());
    Step();
    DebugCapture debug;
    Fade::Out(target, "Done");
    Fade::In();
    // Two calls without a fade log two lines, one each; the count must still be 2 after the second
    // fade is found.
    EXPECT_EQ(debug.Lines(), (std::vector<std::string>{Fade::kNotFound, Fade::kNotFound}));
    Step(120);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_EQ(messages, 0);

    Fade& second = world().CreateObject("Fade2").AddComponent<Fade>();
    Fade::Out(target, "Done");
    EXPECT_TRUE(second.start) << "the new one is found";
    EXPECT_EQ(debug.Lines().size(), 2u);
}

}  // namespace
}  // namespace st::test
