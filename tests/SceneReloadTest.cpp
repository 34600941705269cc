// The home page's reset control in the game's own scene: it fades the screen out and loads the
// scene anew, which keeps the stored balance and leaves none of the old scene's listeners acting.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <string>
#include <variant>

#include "MainSceneRuntime.h"
#include "TestHelpers.h"
#include "core/LLEvent.h"
#include "menus/Fade.h"
#include "menus/HomePage.h"
#include "runtime/PreferenceStore.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

// An in-memory store that counts the writes of each key.
class CountingStore final : public PreferenceStore {
public:
    // The write is counted even when the value is unchanged, so a second listener storing the same
    // balance again still shows up in Writes.
    void SetInt(std::string_view key, int value) override {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(std::string(key), value);
        ++writes_[std::string(key)];
    }
    void SetString(std::string_view key, std::string_view value) override {
        std::lock_guard lock(mutex_);
        values_.insert_or_assign(std::string(key), std::string(value));
        ++writes_[std::string(key)];
    }
    bool HasKey(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        return values_.find(key) != values_.end();
    }
    // Deleting a key leaves its write count alone, since values_ and writes_ are separate maps.
    void DeleteKey(std::string_view key) override {
        std::lock_guard lock(mutex_);
        if (auto it = values_.find(key); it != values_.end()) values_.erase(it);
    }
    // A key that was not written has no entry and counts as 0. The fixture's own SetInt of the
    // gems key already counts as one write, so the tests compare against a count taken just before
    // the gain.
    int Writes(const std::string& key) const {
        std::lock_guard lock(mutex_);
        auto it = writes_.find(key);
        return it == writes_.end() ? 0 : it->second;
    }

protected:
    // A key that holds a string reads as absent here, just like a missing key; FindString treats
    // an int the same way.
    std::optional<int> FindInt(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (const int* value = std::get_if<int>(&it->second)) return *value;
        return std::nullopt;
    }
    std::optional<std::string> FindString(std::string_view key) const override {
        std::lock_guard lock(mutex_);
        auto it = values_.find(key);
        if (it == values_.end()) return std::nullopt;
        if (const auto* value = std::get_if<std::string>(&it->second)) return *value;
        return std::nullopt;
    }

private:
    // Mutable because the const readers lock it too.
    mutable std::mutex mutex_;
    // The transparent std::less<> lets find take a string_view without building a std::string
    // first.
    std::map<std::string, std::variant<int, std::string>, std::less<>> values_;
    std::map<std::string, int, std::less<>> writes_;
};

class SceneReloadTest : public ::testing::Test {
protected:
    static constexpr const char* kSettingsButton = "Canvas/HomePage/SettingsButton";
    static constexpr const char* kResetButton = "Canvas/SettingsPage/ResetButton";

    // The balance of 40 must be in the store before LoadMainScene, so that the home page finds it
    // when it starts. Drawing is turned on before the first frame because the tests read the
    // overlay which that frame leaves.
    SceneReloadTest() : runtime(std::unique_ptr<PreferenceStore>(store), 7) {
        LLEvent::Reset();
        store->SetInt(HomePage::kGemsKey, 40);
        LoadMainScene(runtime);
        runtime.input().SetScreenSize({540, 960});
        world().SetDrawing(true);
        Frame();
        // Registered outside any component: it outlives every reload and hears every announcement.
        LLEvent::On("Game.UpdateGems", [this](int) { ++announced; });
    }
    // The listener registered in the constructor captures this, so the bus is reset here, in the
    // destructor body, before the members it uses are gone.
    ~SceneReloadTest() override { LLEvent::Reset(); }

    World& world() { return runtime.world(); }
    // Looked up anew on every call, because a reload replaces the page and a kept pointer would
    // dangle.
    HomePage* Home() { return world().Find("Canvas/HomePage")->GetComponent<HomePage>(); }
    void Frame() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
    // A press on the control and its release, as a player makes them.
    void Press(const char* path) {
        // The centre is taken from the laid-out rectangle, so at least one frame must have run
        // since the control was shown. Press and release fall in two separate frames, and
        // PressReset therefore runs four.
        const Vec2 at = world().Find(path)->GetComponent<RectTransform>()->ScreenRect().Center();
        runtime.input().BeginFrame();
        runtime.input().PointerDown(at);
        runtime.Frame(1.0f / 60.0f);
        runtime.input().BeginFrame();
        runtime.input().PointerUp(at);
        runtime.Frame(1.0f / 60.0f);
    }
    // RESET, on the settings page that SETTINGS opens from the home page.
    void PressReset() {
        Press(kSettingsButton);
        Press(kResetButton);
    }
    // Frames until the home page of the scene is gone, then the new scene's first frame.
    void WaitForTheReload() {
        // The Ref turns false once its page is destroyed, which is how the reload is noticed. The
        // wait is capped at 180 frames, three seconds at 60 a second, so a reload that does not
        // come fails the test instead of hanging it.
        const Ref<HomePage> before = Home();
        for (int frames = 0; frames < 180 && before; ++frames) Frame();
        ASSERT_FALSE(before) << "the scene was not loaded again";
        // Drawing was turned on for the old world, so it is asked for again before the new scene's
        // first frame.
        world().SetDrawing(true);
        Frame();
    }
    void GainGems(int gems) {
        const EventArg value{std::int32_t{gems}};
        LLEvent::Emit("Game.IncreaseGems", std::span(&value, 1));
    }

    // Declared before runtime because members are initialised in that order, and runtime's
    // initialiser takes this pointer.
    CountingStore* store = new CountingStore;  // owned by the runtime
    Runtime runtime;
    int announced = 0;
};

TEST_F(SceneReloadTest, TheResetControlFadesOutThenLoadsAnUndimmedSceneWithTheStoredBalance) {
    ASSERT_NE(world().Find(kResetButton), nullptr);
    EXPECT_TRUE(world().LastOverlay().Rects().empty()) << "the scene starts undimmed";
    PressReset();
    // Ten frames are a sixth of a second, enough for the cover to be visible and too short for the
    // fade to end.
    for (int i = 0; i < 10; ++i) Frame();
    // The last rectangle in drawing order lies on top, so the cover must be that one to dim the
    // whole page.
    const auto order = world().LastOverlay().InDrawingOrder();
    ASSERT_FALSE(order.empty());
    const OverlayRect& cover = *order.back();
    EXPECT_EQ(cover.depth, Fade::kDepth);
    EXPECT_EQ(cover.width, 540);
    EXPECT_EQ(cover.height, 960);
    EXPECT_GT(cover.color.a, 0.1f);
    EXPECT_LT(cover.color.a, 0.9f) << "still fading";

    WaitForTheReload();
    Frame();
    EXPECT_TRUE(world().LastOverlay().Rects().empty()) << "nothing fades the new scene in";
    EXPECT_EQ(Home()->GemsAmount(), 40);
    EXPECT_EQ(Home()->GemValueText->text, "40");
    EXPECT_NE(world().Find(kResetButton), nullptr);
}

TEST_F(SceneReloadTest, AfterEachOfSeveralResetsAGemGainIsCountedOnce) {
    int balance = 40;
    for (int reset = 1; reset <= 4; ++reset) {
        SCOPED_TRACE("reset " + std::to_string(reset));
        PressReset();
        WaitForTheReload();
        const int writes = store->Writes(HomePage::kGemsKey), heard = announced;
        GainGems(5);
        balance += 5;
        EXPECT_EQ(store->Writes(HomePage::kGemsKey), writes + 1) << "stored once";
        EXPECT_EQ(announced, heard + 1) << "announced once";
        EXPECT_EQ(store->GetInt(HomePage::kGemsKey), balance);
        EXPECT_EQ(Home()->GemsAmount(), balance);
        EXPECT_EQ(Home()->GemValueText->text, std::to_string(balance));
    }
}

// Resident memory of this process, from the kernel's count of its pages.
std::size_t ResidentBytes() {
    // The second number in statm is the resident page count. If the file cannot be read, resident
    // stays 0 and so does the result.
    std::ifstream statm("/proc/self/statm");
    std::size_t total = 0, resident = 0;
    statm >> total >> resident;
    return resident * static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kPlainMemory = false;  // the sanitizers hold freed memory back on purpose
#else
constexpr bool kPlainMemory = true;
#endif

// ST_RESETS sets how many (100 by default; 1000 by hand).
TEST_F(SceneReloadTest, ManyResetsCountEachGainOnceAndKeepMemoryFlat) {
    const char* asked = std::getenv("ST_RESETS");
    // Text that is not a number gives 0 from atoi, which is raised to 1.
    const int resets = asked ? std::max(1, std::atoi(asked)) : 100;
    int balance = 40;
    std::size_t settled = 0;
    for (int reset = 1; reset <= resets; ++reset) {
        PressReset();
        WaitForTheReload();
        // The assertion in WaitForTheReload returns from that helper alone, so the loop has to
        // stop here itself.
        if (HasFatalFailure()) return;
        const int writes = store->Writes(HomePage::kGemsKey);
        GainGems(1);
        ++balance;
        // An old scene's wallet still listening would store the gain a second time.
        ASSERT_EQ(store->Writes(HomePage::kGemsKey), writes + 1) << "reset " << reset;
        ASSERT_EQ(Home()->GemsAmount(), balance) << "reset " << reset;
        // The first 50 resets let caches and the allocator reach their usual size before the
        // baseline is taken.
        if (reset == 50) settled = ResidentBytes();
    }
    // With 50 resets or fewer there is nothing to compare with the baseline. The subtraction is
    // done in doubles because memory may also shrink, and an unsigned difference would wrap.
    if (kPlainMemory && resets > 50) {
        const double grown = (static_cast<double>(ResidentBytes()) - static_cast<double>(settled)) / (1 << 20);
        RecordProperty("resident_growth_mb", std::to_string(grown));
        EXPECT_LT(grown, 2.0) << "MB grown after the first 50 resets, over " << resets - 50 << " more";
    }
}

TEST_F(SceneReloadTest, WithoutAFadeTheControlOnlyLogsTheError) {
    world().Destroy(*world().Find("Fade"));
    Frame();
    const Ref<HomePage> home = Home();
    DebugCapture debug;
    PressReset();
    // Two seconds of frames, far more than the ten after which the normal fade is already visible,
    // so a late reload would be noticed too.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_TRUE(home) << "not reloaded";
    EXPECT_EQ(std::count(debug.Lines().begin(), debug.Lines().end(), Fade::kNotFound), 1);
    EXPECT_TRUE(world().LastOverlay().Rects().empty());
}

}  // namespace
}  // namespace st::test
