// What the careful bot sees of the classic tower: the rows of a fresh tower, a stick pulled part way
// out, a tower leaning as a whole, and how far sticks moved between two looks.
#include <gtest/gtest.h>

#include "MainSceneRuntime.h"
#include "app/TowerSight.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "menus/HomePage.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/AnalyticsRecorder.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

class TowerSightTest : public ::testing::Test {
protected:
    TowerSightTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 3) {
        LLEvent::Reset();
        LogsManager::SetServices(&recorder, &recorder);
        LoadMainScene(runtime);
        Frame();
        runtime.world().Find("Canvas/HomePage")->GetComponent<HomePage>()->NewGame("solo");
        Frame();
        Look();  // the slots are remembered from this first look
    }
    ~TowerSightTest() override {
        LogsManager::SetServices(nullptr, nullptr);
        LLEvent::Reset();
    }
    void Frame() {
        runtime.input().BeginFrame();
        runtime.Frame(1.0f / 60.0f);
    }
    GamePage& Page() { return *runtime.world().Find("Canvas/GamePage")->GetComponent<GamePage>(); }
    void Look() { sight.Look(Page().Tower->transform(), Page().TowerList()->Sticks); }
    /// Moves `stick` by `by`, given in the tower's frame.
    void Shift(GameObject& stick, Vec3 by) {
        const Transform& tower = Page().Tower->transform();
        const Vec3 local = tower.InverseTransformPoint(stick.transform().Position());
        stick.transform().SetPosition(tower.TransformPoint(local + by));
    }
    std::vector<int> DisturbedRows() {
        std::vector<int> out;
        const auto rows = sight.Rows(Page().TopRow);
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r].disturbed) out.push_back(static_cast<int>(r));
        return out;
    }

    AnalyticsRecorder recorder;
    Runtime runtime;
    TowerSight sight;
};

TEST_F(TowerSightTest, AFreshTowerHasEveryRowWholeWithItsMiddle) {
    const auto rows = sight.Rows(Page().TopRow);
    ASSERT_EQ(rows.size(), 16u);
    for (std::size_t r = 0; r < rows.size(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_NE(rows[r].middle, nullptr);
        EXPECT_EQ(rows[r].edges.size(), 2u);
        EXPECT_FALSE(rows[r].disturbed);
    }
}

TEST_F(TowerSightTest, AStickPulledPartWayOutUnsettlesItsRowAndIsSeenToMove) {
    const TowerSight before = sight;
    GameObject& middle = *sight.Rows(Page().TopRow)[7].middle;
    middle.transform().SetPosition(middle.transform().Position() + middle.transform().Right() * 1.0f);
    Look();
    EXPECT_EQ(DisturbedRows(), std::vector<int>{7});
    const auto row = sight.Rows(Page().TopRow)[7];
    EXPECT_EQ(row.middle, nullptr) << "a stick out of its slot is no support";
    EXPECT_EQ(row.edges.size(), 2u);
    EXPECT_NEAR(sight.MovedSince(before), 1.0f, 1e-3f);
    EXPECT_FLOAT_EQ(sight.MovedSince(before, &middle), 0.0f);
}

TEST_F(TowerSightTest, ATowerLeaningAsAWholeKeepsItsSticksInTheirSlots) {
    // The upper half slides further the higher it stands, 0.56 units at the top: more than any
    // one stick may stray from its slot.
    for (const TowerSight::Stick& s : sight.Sticks())
        if (s.object && s.row > 8) Shift(*s.object, {0.08f * static_cast<float>(s.row - 8), 0, 0});
    Look();
    EXPECT_EQ(DisturbedRows(), std::vector<int>{});
    // One stick of that leaning part pushed aside still shows.
    Shift(*sight.Rows(Page().TopRow)[12].edges[0], {0, 0, 0.6f});
    Look();
    EXPECT_EQ(DisturbedRows(), std::vector<int>{12});
}

}  // namespace
}  // namespace st::test
