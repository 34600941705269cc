#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "platform/Window.h"
#include "render/Font.h"
#include "render/GlRenderer.h"
#include "render/TextLayout.h"
#include "render/UiSprites.h"
#include "render/UiTextures.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/UiEventSystem.h"
#include "ui/UiRoots.h"

namespace st::test {
namespace {

// A read-back frame; y counts from the bottom, as the UI's rects do.
struct Frame {
    // The bytes are stored from the top row down, four to a pixel, so At turns y over: in a frame
    // 960 high, y = 0 reads stored row 959. At checks no bounds, and its pointer lasts only as
    // long as the frame's bytes.
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgba;
    const std::uint8_t* At(int x, int y) const {
        return &rgba[(static_cast<std::size_t>(height - 1 - y) * static_cast<std::size_t>(width) +
                      static_cast<std::size_t>(x)) *
                     4];
    }
    // Takes the largest of red, green and blue and leaves alpha out, so that opaque black counts
    // as no ink.
    int Brightest(int x, int y) const {
        const std::uint8_t* p = At(x, y);
        return std::max({p[0], p[1], p[2]});
    }
};

struct Ink {
    int inside = 0, outside = 0;
    // The starting values lie beyond any row, so the first inked pixel sets both. Without ink they
    // stay, and their middle is far from any rect, which makes a centring check fail.
    float top = -1, bottom = 1e9f;  // rows of the ink inside
};

// Pixels brighter than `threshold`, split by whether their centre is in `r` grown by a pixel.
Ink CountInk(const Frame& f, const Rect& r, int threshold = 0) {
    Ink ink;
    for (int y = 0; y < f.height; ++y)
        for (int x = 0; x < f.width; ++x) {
            if (f.Brightest(x, y) <= threshold) continue;
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            // The extra pixel allows for blended edges where a rect ends between pixels.
            const bool in = cx > r.x - 1 && cx < r.x + r.width + 1 && cy > r.y - 1 && cy < r.y + r.height + 1;
            if (!in) {
                ++ink.outside;
                continue;
            }
            ++ink.inside;
            ink.top = std::max(ink.top, cy);
            ink.bottom = std::min(ink.bottom, cy);
        }
    return ink;
}

// Pixels brighter than `threshold` with their centre in `r`, looking at no others.
int InkWithin(const Frame& f, const Rect& r, int threshold = 0) {
    int n = 0;
    // The cast drops the fraction, so 1 is added to reach the last column: a rect ending at 15.7
    // covers the centre of pixel 15, which a bound of 15 would miss. Clamping to the frame keeps
    // At within its bytes when a rect reaches past the edge.
    const int x0 = std::max(0, static_cast<int>(r.x)), x1 = std::min(f.width, static_cast<int>(r.x + r.width) + 1);
    const int y0 = std::max(0, static_cast<int>(r.y)), y1 = std::min(f.height, static_cast<int>(r.y + r.height) + 1);
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const float cx = static_cast<float>(x) + 0.5f, cy = static_cast<float>(y) + 0.5f;
            if (cx > r.x && cx < r.x + r.width && cy > r.y && cy < r.y + r.height && f.Brightest(x, y) > threshold) ++n;
        }
    return n;
}

// Averages over whole pixels, with the rect's edges cut down to integers. Nothing is clamped here,
// so the rect must lie inside the frame. An empty rect gives 0.
float MeanBrightness(const Frame& f, const Rect& r) {
    double sum = 0;
    int n = 0;
    for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
        for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x, ++n) sum += f.Brightest(x, y);
    return n ? static_cast<float>(sum / n) : 0;
}

// One offscreen context for every test, left open until the process ends: Mesa leaks a little
// as a context closes, which the leak checker of sanitised runs would report. Each test builds
// its UI in a fresh world and draws it over black.
class UiRendererTest : public WorldTest {
protected:
    static void SetUpTestSuite() {
        static std::string why;
        static Window* window = [] {
            WindowOptions options;
            options.offscreen = true;
            options.width = 64;
            options.height = 64;
            return Window::Open(options, why).release();
        }();
        static GlRenderer* renderer = [] {
            if (!window) return static_cast<GlRenderer*>(nullptr);
            auto* made = new GlRenderer();
            return made;
        }();
        renderer_ = renderer;
        why_ = why;
    }
    void SetUp() override {
        if (!renderer_) GTEST_SKIP() << "no GL context: " << why_;
        renderer_->SetDebugText("");
        canvas = &world().CreateObject("Canvas");
        canvas->AddComponent<Canvas>();
        UiRoots::FileFront(world(), *canvas);
    }

    // A rect anchored at a point of its parent (the canvas by default), in reference pixels.
    GameObject& Place(std::string name, Vec2 anchor, Vec2 size, Vec2 position = {}, GameObject* parent = nullptr) {
        GameObject& o = world().CreateObject(std::move(name), parent ? parent : canvas);
        // The size comes before the position in this helper's parameters but after it in
        // RectTransform's, hence the swap.
        o.AddComponent<RectTransform>().Place(anchor, position, size);
        return o;
    }
    Text& Label(GameObject& o, std::string text, float fontSize, Text::Align align = Text::Align::Center) {
        auto& t = o.AddComponent<Text>();
        t.text = std::move(text);
        t.fontSize = fontSize;
        t.align = align;
        return t;
    }
    static Rect ScreenRectOf(const GameObject& o) { return o.GetComponent<RectTransform>()->ScreenRect(); }

    Frame Render(int width, int height) {
        // The input and the renderer get the same size, so that a point taken from a screen rect
        // can be used both as a pointer position and as a pixel.
        runtime.input().SetScreenSize({static_cast<float>(width), static_cast<float>(height)});
        renderer_->SetSize(width, height);
        renderer_->Render(world(), overlay);
        Frame f;
        // ReadPixels fills in the width and height through its arguments and returns the bytes
        // that belong to them.
        f.rgba = renderer_->ReadPixels(f.width, f.height);
        return f;
    }
    const RenderStats& Stats() const { return renderer_->Stats(); }

    GameObject* canvas = nullptr;
    Overlay overlay;
    static inline GlRenderer* renderer_ = nullptr;
    static inline std::string why_;
};

TEST_F(UiRendererTest, TextInksItsRectOnlyAndSitsInTheMiddleAtEveryCanvasSize) {
    struct Case {
        const char* text;
        float fontSize;
        Vec2 size;
    } cases[] = {
        {"Score 120", 32, {300, 60}},
        {"A sentence long enough that it has to wrap over several lines of its rect", 30, {260, 200}},
        {"Incomprehensibilities", 60, {150, 80}},                     // one word, shrinks
        {"Äpfel, Öl, Übermaß: ça coûte 5 € ou 3 £", 28, {200, 140}},  // Latin-1 and beyond
        {"gjpqy", 120, {200, 40}},                                    // taller than its rect
    };
    for (const Vec2 screen : {Vec2{540, 960}, Vec2{1080, 1920}, Vec2{900, 700}}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.text) + " at " + std::to_string(static_cast<int>(screen.x)));
            // The fractional offset puts the rect's edges between pixels, where a rounding error
            // would show as ink outside.
            GameObject& o = Place("Label", {0.5f, 0.5f}, c.size, {13.3f, -7.6f});
            Label(o, c.text, c.fontSize);
            const Frame f = Render(static_cast<int>(screen.x), static_cast<int>(screen.y));
            const Rect r = ScreenRectOf(o);
            const Ink ink = CountInk(f, r);
            EXPECT_EQ(ink.outside, 0);
            // At least 3 in 100 pixels must be inked, so an empty frame cannot pass: a rect of 300
            // by 60 pixels needs more than 540.
            EXPECT_GT(ink.inside, static_cast<int>(r.width * r.height * 0.03f));
            // Centred vertically: the ink's middle is near the rect's (descenders pull it a little).
            EXPECT_NEAR((ink.top + ink.bottom) * 0.5f, r.y + r.height * 0.5f, r.height * 0.15f);
            // The old label has to be gone before the next case, whose count of outside ink covers
            // the whole frame.
            world().Destroy(o);
            Step();
        }
    }
}

TEST_F(UiRendererTest, AlignmentPutsTheInkAtTheNamedSide) {
    const Text::Align aligns[] = {Text::Align::Left, Text::Align::Center, Text::Align::Right};
    for (Text::Align align : aligns) {
        GameObject& o = Place("Label", {0.5f, 0.5f}, {400, 60});
        Label(o, "Hi", 32, align);
        const Frame f = Render(540, 960);
        const Rect r = ScreenRectOf(o);
        const int thirds[] = {InkWithin(f, {r.x, r.y, r.width / 3, r.height}),
                              InkWithin(f, {r.x + r.width / 3, r.y, r.width / 3, r.height}),
                              InkWithin(f, {r.x + 2 * r.width / 3, r.y, r.width / 3, r.height})};
        // The enum's value is used as the index of the third, so Left, Center and Right must be 0,
        // 1 and 2. The text is short enough to fit in one third, which lets the other two be
        // required to be wholly black.
        const int side = static_cast<int>(align);
        for (int third = 0; third < 3; ++third) {
            if (third == side)
                EXPECT_GT(thirds[third], 50) << "align " << side;
            else
                EXPECT_EQ(thirds[third], 0) << "align " << side << ", third " << third;
        }
        world().Destroy(o);
        Step();
    }
}

TEST_F(UiRendererTest, RadialFillInksFromTheTopClockwise) {
    // Quadrants: top right, bottom right, bottom left, top left (the order the fill sweeps).
    struct Case {
        // The amounts are whole quarters, so each quadrant is either fully swept or not touched. A
        // negative amount must draw nothing, like 0.
        float amount;
        bool inked[4];
    } cases[] = {
        {0.25f, {true, false, false, false}}, {0.5f, {true, true, false, false}},
        {0.75f, {true, true, true, false}},   {1.0f, {true, true, true, true}},
        {0.0f, {false, false, false, false}}, {-0.2f, {false, false, false, false}},
    };
    for (const char* sprite : {"", "circle", "ring"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string("sprite '") + sprite + "' fill " + std::to_string(c.amount));
            GameObject& o = Place("Ring", {0.5f, 0.5f}, {200, 200});
            auto& image = o.AddComponent<Image>();
            image.sprite = sprite;
            image.fill = Image::Fill::Radial;
            image.fillAmount = c.amount;
            const Frame f = Render(540, 960);
            const Rect r = ScreenRectOf(o);
            // For a rect 200 pixels wide h is 100, and each measured square is 98 by 98.
            const float h = r.width / 2;
            // Each quadrant less a 2-pixel band along the centre lines, where the edges blend.
            const Rect quadrants[] = {{r.x + h + 2, r.y + h + 2, h - 2, h - 2},
                                      {r.x + h + 2, r.y, h - 2, h - 2},
                                      {r.x, r.y, h - 2, h - 2},
                                      {r.x, r.y + h + 2, h - 2, h - 2}};
            for (int q = 0; q < 4; ++q) {
                // A ring leaves much of its quadrant black, so a mean above 20 of 255 is enough to
                // count as drawn. A quadrant that is not swept must be exactly 0.
                const float mean = MeanBrightness(f, quadrants[q]);
                if (c.inked[q])
                    EXPECT_GT(mean, 20) << "quadrant " << q;
                else
                    EXPECT_EQ(mean, 0) << "quadrant " << q;
            }
            EXPECT_EQ(CountInk(f, r).outside, 0);
            world().Destroy(o);
            Step();
        }
    }
}

TEST_F(UiRendererTest, ButtonLooksFollowItsFlags) {
    world().SetUi(std::make_unique<UiEventSystem>(world()));
    auto makeButton = [&](const char* name, float x) -> GameObject& {
        GameObject& o = Place(name, {0.5f, 0.5f}, {200, 90}, {x, 0});
        o.AddComponent<Image>().color = {0.9f, 0.9f, 0.9f, 1};
        o.AddComponent<Button>();
        Label(Place(std::string(name) + "Text", {0.5f, 0.5f}, {200, 90}, {}, &o), "PLAY", 30).color = {0, 0, 0, 1};
        return o;
    };
    GameObject& normal = makeButton("Normal", -130);
    GameObject& dimmed = makeButton("Dimmed", 130);
    dimmed.GetComponent<Button>()->interactable = false;
    const Frame f = Render(540, 960);
    const float normalMean = MeanBrightness(f, ScreenRectOf(normal));
    const float dimmedMean = MeanBrightness(f, ScreenRectOf(dimmed));
    EXPECT_LT(dimmedMean, normalMean * 0.7f);

    // A disabled button component is no button: its image draws as it is.
    dimmed.GetComponent<Button>()->SetEnabled(false);
    EXPECT_NEAR(MeanBrightness(Render(540, 960), ScreenRectOf(dimmed)), normalMean, 1.0f);

    // Held down, the button under the pointer darkens and shrinks away from its edges.
    const Rect r = ScreenRectOf(normal);
    runtime.input().PointerDown(r.Center());
    world().Ui()->PointerDown(r.Center());
    const Frame held = Render(540, 960);
    EXPECT_LT(MeanBrightness(held, {r.x + 10, r.y + 10, 20, 20}), normalMean - 15);
    EXPECT_EQ(held.Brightest(static_cast<int>(r.x) + 1, static_cast<int>(r.Center().y)), 0);
    runtime.input().PointerUp(r.Center());
    world().Ui()->PointerUp(r.Center());
    EXPECT_NEAR(MeanBrightness(Render(540, 960), r), normalMean, 0.5f);

    // A press that began off it and slid on: a release would not click it, so it does not look pressed.
    runtime.input().PointerDown({r.Center().x, 900});
    world().Ui()->PointerDown({r.Center().x, 900});
    runtime.input().PointerMove(r.Center());
    EXPECT_NEAR(MeanBrightness(Render(540, 960), r), normalMean, 0.5f);
    runtime.input().PointerUp(r.Center());
    world().Ui()->PointerUp(r.Center());
}

TEST_F(UiRendererTest, DisabledOrHiddenGraphicsDrawNothing) {
    GameObject& panel = Place("Panel", {0.5f, 0.5f}, {200, 200});
    // Each graphic is put out in its own way: a disabled image, an inactive object and a disabled
    // text. The panel object itself stays active, so it does not hide its children for them.
    panel.AddComponent<Image>().SetEnabled(false);
    GameObject& hidden = Place("Hidden", {0.5f, 0.5f}, {100, 100}, {}, &panel);
    hidden.AddComponent<Image>();
    hidden.SetActive(false);
    Label(Place("Caption", {0.5f, 0.5f}, {200, 60}, {}, &panel), "text", 30).SetEnabled(false);
    const Frame f = Render(540, 960);
    // Even grown by a pixel this rect lies off the screen, so any inked pixel in the frame counts
    // as outside.
    EXPECT_EQ(CountInk(f, {-10, -10, 0, 0}).outside, 0);
    // The black frame alone would also allow graphics drawn invisibly; the count shows that none
    // were submitted.
    EXPECT_EQ(Stats().uiElements, 0);
}

TEST_F(UiRendererTest, OverlayAndDeveloperTextGoOverEverything) {
    Place("Backdrop", {0.5f, 0.5f}, {540, 960}).AddComponent<Image>();
    // The title is 100 high around y = 480, so it reaches from 430 to 530 and the overlay's lower
    // rect cuts it in half.
    Label(Place("Title", {0.5f, 0.5f}, {400, 100}), "TITLE", 64).color = {1, 0, 0, 1};
    overlay.DrawRect(0, 0, 540, 480, {0, 0, 0, 1});       // the bottom half
    overlay.DrawRect(0, 480, 540, 480, {0, 0, 0, 0.5f});  // the top half, through which the UI shows
    renderer_->SetDebugText("fps 60\ndraw calls 3");
    const Frame f = Render(540, 960);
    EXPECT_EQ(CountInk(f, {0, 480, 540, 480}).outside, 0);  // nothing but black below
    EXPECT_NEAR(f.At(270, 800)[1], 128, 3);                 // white under half black
    EXPECT_EQ(f.At(270, 470)[0], 0);                        // the title's lower half is covered

    // The developer text's panel is dark, its text bright and the panel at the top left.
    int bright = 0;
    // Only the developer text can pass 200 in this corner: the white backdrop is down to about 128
    // under the half-black rect.
    for (int y = 960 - 70; y < 960; ++y)
        for (int x = 0; x < 200; ++x) bright += f.At(x, y)[2] > 200 && f.At(x, y)[0] > 200 ? 1 : 0;
    EXPECT_GT(bright, 40);
    // The row is 13 below the top. A value under 100, where the dimmed backdrop alone would give
    // about 128, shows that the panel darkens it further.
    EXPECT_LT(f.At(11, 946)[1], 100);  // the panel's padding, over the white
}

// In the top left corner unless controls are there: then under them. A play area, a control
// over the whole page, does not push it away.
TEST_F(UiRendererTest, DeveloperTextGoesUnderTheControlsInItsCorner) {
    Place("Backdrop", {0.5f, 0.5f}, {540, 960}).AddComponent<Image>();
    Place("PlayArea", {0.5f, 0.5f}, {540, 960}).AddComponent<Button>();
    for (const auto& [name, x] : {std::pair{"Home", 86.0f}, std::pair{"Restart", 540 - 24 - 80.0f}}) {
        GameObject& control = Place(name, {0, 1}, name[0] == 'H' ? Vec2{124, 80} : Vec2{160, 80}, {x, -64});
        control.AddComponent<Image>();
        control.AddComponent<Button>();
    }
    const Rect home = ScreenRectOf(*world().Find("Home"));
    renderer_->SetDebugText("fps 60\ndraw calls 3");
    const Frame f = Render(540, 960);
    const auto darkWithin = [&f](const Rect& r) {
        int n = 0;
        for (int y = static_cast<int>(r.y); y < static_cast<int>(r.y + r.height); ++y)
            for (int x = static_cast<int>(r.x); x < static_cast<int>(r.x + r.width); ++x) n += f.Brightest(x, y) < 150;
        return n;
    };
    EXPECT_EQ(darkWithin(home), 0) << "the control's corner stays uncovered";
    EXPECT_EQ(darkWithin({0, home.y, 540, home.height + 24}), 0) << "and the band of controls";
    EXPECT_GT(darkWithin({0, home.y - 80, 300, 80}), 2000) << "the panel sits just under them";
}

TEST_F(UiRendererTest, OverlayRectsLieByDepthAndShowTheirPictures) {
    ASSERT_TRUE(UiTextures::Set("test.overlay", 1, 1, {0, 255, 0, 255}));
    // The registry is shared between tests, so the name is removed first to be sure that it has no
    // picture.
    UiTextures::Remove("test.none");
    // The lower depth lies on top whatever the order of the calls: -9999 covers the rect drawn
    // after it at the default depth, and -10000 in turn covers -9999.
    overlay.DrawTexture(0, 0, 540, 960, "test.overlay", {1, 1, 1, 1}, -9999);  // drawn first, lies over the next
    overlay.DrawRect(0, 0, 270, 960, {1, 0, 0, 1});
    overlay.DrawTexture(405, 0, 135, 960, "test.none", {0, 0, 1, 1}, -10000);  // no such picture: plain
    const Frame f = Render(540, 960);
    EXPECT_EQ(f.At(100, 480)[0], 0) << "the red rect lies under the picture";
    EXPECT_EQ(f.At(100, 480)[1], 255);
    EXPECT_EQ(f.At(480, 480)[2], 255);
    EXPECT_EQ(f.At(480, 480)[1], 0);
    UiTextures::Remove("test.overlay");
}

TEST_F(UiRendererTest, RawImagesShowTheirRegisteredPicture) {
    GameObject& o = Place("Picture", {0.5f, 0.5f}, {100, 100});
    auto& raw = o.AddComponent<RawImage>();
    raw.texture = "test.picture";
    raw.color = {0, 1, 0, 1};
    const Rect r = ScreenRectOf(o);
    // The samples lie 10 pixels inside the top and bottom edges, well away from the middle, where
    // the picture's two rows meet.
    const int cx = static_cast<int>(r.Center().x), top = static_cast<int>(r.y + r.height) - 10,
              bottom = static_cast<int>(r.y) + 10;
    UiTextures::Remove(raw.texture);
    Frame f = Render(540, 960);
    EXPECT_EQ(f.At(cx, top)[1], 255) << "plain colour before there is a picture";

    // Two rows, red over blue, tinted by white: the first row is the top.
    raw.color = {1, 1, 1, 1};
    // The picture is 1 wide and 2 high with four bytes to a pixel, so the first four bytes are the
    // upper, red half.
    ASSERT_TRUE(UiTextures::Set(raw.texture, 1, 2, {255, 0, 0, 255, 0, 0, 255, 255}));
    f = Render(540, 960);
    EXPECT_EQ(f.At(cx, top)[0], 255);
    EXPECT_EQ(f.At(cx, bottom)[2], 255);
    EXPECT_EQ(f.At(cx, bottom)[0], 0);

    // A new picture under the same name replaces the old one.
    ASSERT_TRUE(UiTextures::Set(raw.texture, 1, 1, {255, 255, 0, 255}));
    f = Render(540, 960);
    EXPECT_EQ(f.At(cx, bottom)[1], 255);
    // A 2 by 2 picture needs 16 bytes, so 3 are refused.
    EXPECT_FALSE(UiTextures::Set(raw.texture, 2, 2, {1, 2, 3}));
    UiTextures::Remove(raw.texture);
    // The yellow picture had no blue, so full blue here means the image is back to its plain white
    // colour.
    EXPECT_EQ(Render(540, 960).At(cx, bottom)[2], 255);
}

TEST_F(UiRendererTest, ABusyPageIsOneDrawCall) {
    const Frame empty = Render(540, 960);
    // What an empty page costs is measured first, so the check at the end covers only what the
    // rows add.
    const int baseCalls = Stats().drawCalls;
    int elements = 0;
    for (int i = 0; i < 12; ++i) {
        GameObject& row = Place("Row", {0.5f, 0.5f}, {480, 60}, {0, 400.0f - 70.0f * static_cast<float>(i)});
        // Two sprites and twelve font sizes, from 20 to 64, are mixed so that a batch split by
        // shape or by size would raise the count. The 12 rows with their captions make 24
        // elements.
        row.AddComponent<Image>().sprite = i % 2 ? "rounded" : "shadow";
        Label(Place("RowText", {0.5f, 0.5f}, {400, 50}, {}, &row), "Row " + std::to_string(i), 20.0f + 4.0f * i);
        elements += 2;
    }
    Render(540, 960);
    EXPECT_EQ(Stats().uiElements, elements);
    EXPECT_EQ(Stats().drawCalls, baseCalls + 1);
}

TEST_F(UiRendererTest, TextStaysRightWhenTheGlyphCacheFillsUp) {
    // Rows of the alphabet, each a quarter pixel larger than the last: more glyphs in one frame
    // than the atlas holds, so it is cleared (and then grown) while the frame is drawn.
    std::vector<GameObject*> rows;
    // 62 sizes of 26 letters make 1612 different glyphs. The rows are 31 high and 31 apart, so
    // they do not overlap and ink in a row's rect is its own.
    for (int i = 0; i < 62; ++i) {
        GameObject& o = Place("Row", {0.5f, 0}, {540, 31}, {0, 16 + 31.0f * static_cast<float>(i)});
        Label(o, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 18 + 0.125f * static_cast<float>(i));
        rows.push_back(&o);
    }
    const Frame first = Render(1080, 4000);
    for (GameObject* o : rows) {
        const Rect r = ScreenRectOf(*o);
        // A row whose glyphs were lost when the atlas was cleared would fall short of this share
        // of ink.
        EXPECT_GT(InkWithin(first, r), static_cast<int>(r.width * r.height * 0.06f)) << "row at " << r.y;
    }
    // The glyphs drawn after a clear are the glyphs a fresh atlas gives.
    EXPECT_TRUE(Render(1080, 4000).rgba == first.rgba);
}

TEST(TextLayoutTest, WrapsAtSpacesShrinksLongWordsAndReadsLatin1) {
    const UiFonts fonts = UiFonts::LoadDejaVu();
    if (!fonts.regular || !fonts.bold) GTEST_SKIP() << "no DejaVu Sans";
    const Font& font = *fonts.regular;

    const TextLayout oneLine = LayoutText(font, "two words", 20, 400, 100, Text::Align::Left);
    EXPECT_EQ(oneLine.lines, 1);
    // Text that fits keeps the size it was asked for.
    EXPECT_EQ(oneLine.pixelSize, 20);

    const TextLayout wrapped = LayoutText(font, "one two three four five six", 20, 120, 200, Text::Align::Left);
    EXPECT_GT(wrapped.lines, 1);
    EXPECT_EQ(wrapped.pixelSize, 20) << "wrapping alone should not shrink";
    EXPECT_LE(wrapped.width, 120);

    const TextLayout newline = LayoutText(font, "a\nb", 20, 400, 100, Text::Align::Left);
    EXPECT_EQ(newline.lines, 2);

    const TextLayout word = LayoutText(font, "Unbreakable", 40, 100, 100, Text::Align::Center);
    // A word without spaces cannot wrap, so its size is reduced until it fits the width of 100.
    // The lower bound of 80 catches a size cut too far.
    EXPECT_EQ(word.lines, 1);
    EXPECT_LT(word.pixelSize, 40);
    EXPECT_LE(word.width, 100);
    EXPECT_GT(word.width, 80) << "shrinks to fit, not far below";

    // Every Latin-1 letter and sign has a glyph of its own in both faces.
    for (char32_t c = 0xA1; c <= 0xFF; ++c) {
        EXPECT_NE(fonts.regular->GlyphFor(c).index, 0) << static_cast<int>(c);
        EXPECT_NE(fonts.bold->GlyphFor(c).index, 0) << static_cast<int>(c);
    }
}

TEST(TextLayoutTest, DecodesUtf8AndReadsStrayBytesAsLatin1) {
    // Well-formed sequences become one character: E2 82 AC gives 0x2000 + 0x80 + 0x2C = 0x20AC.
    // Where a sequence is malformed, each of its bytes becomes the character of the same value, so
    // no input is dropped or refused.
    struct Case {
        std::string in;
        std::u32string out;
    } cases[] = {
        {"abc", U"abc"},
        {"caf\xC3\xA9", U"caf\u00E9"},
        {"\xE2\x82\xAC 5", U"\u20AC 5"},
        {"\xF0\x9F\x98\x80", U"\U0001F600"},
        {"caf\xE9", U"caf\u00E9"},                // Latin-1, not UTF-8
        {"\xC0\xAF", U"\u00C0\u00AF"},            // overlong
        {"\xED\xA0\x80", U"\u00ED\u00A0\u0080"},  // a surrogate
        {"\xE2\x82", U"\u00E2\u0082"},            // cut short
    };
    for (const Case& c : cases) EXPECT_EQ(DecodeUtf8(c.in), c.out) << c.in;
}

TEST(UiSpritesTest, NamesAndOptions) {
    using K = SpriteShape::Kind;
    // The number after the colon means something different for each kind: the radius for rounded,
    // the thickness for ring and the blur for shadow, which keeps its radius of 24. A missing or
    // negative number, or extra letters, makes the whole name a texture's name instead of an
    // error.
    struct Case {
        const char* name;
        K kind;
        float radius, thickness, blur;
    } cases[] = {
        {"", K::Rect, 0, 0, 0},
        {"rect", K::Rect, 0, 0, 0},
        {"rounded", K::Rounded, 24, 0, 0},
        {"rounded:12", K::Rounded, 12, 0, 0},
        {"pill", K::Rounded, -1, 0, 0},
        {"circle", K::Circle, 0, 0, 0},
        {"ring", K::Ring, 0, 0, 0},
        {"ring:6.5", K::Ring, 0, 6.5f, 0},
        {"shadow:30", K::Shadow, 24, 0, 30},
        {"rounded:", K::Texture, 0, 0, 0},
        {"rounded:-3", K::Texture, 0, 0, 0},
        {"ringx", K::Texture, 0, 0, 0},
        {"gem", K::Texture, 0, 0, 0},
    };
    for (const Case& c : cases) {
        const SpriteShape s = ParseSprite(c.name);
        EXPECT_EQ(s.kind, c.kind) << c.name;
        // Exact comparison works because the numbers in the table have exact float values.
        EXPECT_EQ(s.radius, c.radius) << c.name;
        EXPECT_EQ(s.thickness, c.thickness) << c.name;
        EXPECT_EQ(s.blur, c.blur) << c.name;
    }
}

}  // namespace
}  // namespace st::test
