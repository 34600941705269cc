// Copies of the scene's own pages, popups, tower and camera switcher: every handle that named
// something inside the copied tree names its copy, every other handle is kept, and the copy's
// controls act on the copy.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "WorldFixture.h"
#include "camera/ARCamera.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "core/LLEvent.h"
#include "menus/GameOverPopup.h"
#include "menus/HomePage.h"
#include "scene/ClassicBuilder.h"
#include "scene/MainScene.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

using Handles = std::vector<std::pair<std::string, const Object*>>;

// Lists the handles in a fixed order with their names. The same function lists the original and
// its copy, so entry i of one list belongs to the same field as entry i of the other, and the name
// tells which field failed.
Handles HandlesOf(const GamePage& p) {
    return {{"HomePage", p.HomePage.Get()},
            {"TowerPrefab", p.TowerPrefab.Get()},
            {"ARCamera", p.ARCamera.Get()},
            {"RecenterButton", p.RecenterButton.Get()},
            {"ARSwitchButton", p.ARSwitchButton.Get()},
            {"ARPopup", p.ARPopup.Get()},
            {"StickPrefab", p.StickPrefab.Get()},
            {"Tower", p.Tower.Get()},
            {"ScoreText", p.ScoreText.Get()},
            {"TurnText", p.TurnText.Get()},
            {"GameOverPopup", p.GameOverPopup.Get()},
            {"FinalPopup", p.FinalPopup.Get()},
            {"FinalPopupText", p.FinalPopupText.Get()},
            {"ScoreObject", p.ScoreObject.Get()},
            {"TurnObject", p.TurnObject.Get()},
            {"HomeButton", p.HomeButton.Get()},
            {"AdManager", p.AdManager.Get()}};
}

Handles HandlesOf(const HomePage& p) {
    return {{"GamePage", p.GamePage.Get()},
            {"InfiniteTowerGamePage", p.InfiniteTowerGamePage.Get()},
            {"StackTowerGamePage", p.StackTowerGamePage.Get()},
            {"SpecialGameModButtonText", p.SpecialGameModButtonText.Get()},
            {"ShopPage", p.ShopPage.Get()},
            {"GemValueText", p.GemValueText.Get()}};
}

Handles HandlesOf(const GameOverPopup& p) {
    return {{"GameOverBonusButton", p.GameOverBonusButton.Get()},
            {"GameOverRewardButton", p.GameOverRewardButton.Get()},
            {"GameOverScoreText", p.GameOverScoreText.Get()},
            {"GameOverRewardText", p.GameOverRewardText.Get()},
            {"ShopPage", p.ShopPage.Get()},
            {"AdManager", p.AdManager.Get()}};
}

Handles HandlesOf(const ARCamera& c) {
    return {{"ARKitCamera", c.ARKitCamera.Get()},
            {"GyroCamera", c.GyroCamera.Get()},
            {"ARCoreCamera", c.ARCoreCamera.Get()},
            {"DefaultCamera", c.DefaultCamera.Get()}};
}

// The list is as long as the tower has sticks. A copy with more or fewer sticks is therefore
// caught by the size check, before any entry is compared.
Handles HandlesOf(const Tower& t) {
    Handles out;
    for (std::size_t i = 0; i < t.Sticks.size(); ++i)
        out.emplace_back("Sticks[" + std::to_string(i) + "]", t.Sticks[i].Get());
    return out;
}

// A handle may name a game object or one of its components, and both lead to the object that sits
// in the tree. For a null handle both casts give null, and so does the result.
const GameObject* ObjectOf(const Object* o) {
    if (const auto* g = dynamic_cast<const GameObject*>(o)) return g;
    if (const auto* c = dynamic_cast<const Component*>(o)) return &c->gameObject();
    return nullptr;
}

// Child indices from `root` down to `o`; false when `o` is not in the tree.
bool PathFrom(const GameObject& root, const GameObject& o, std::vector<std::size_t>& path) {
    // The root itself is in the tree and has an empty path.
    if (&o == &root) return true;
    const Transform* parent = o.transform().Parent();
    // The call climbs to the root before anything is pushed, so the indices come out from the root
    // downwards: child 0 of the root's child 2 gives {2, 0}. An object whose topmost parent is not
    // the root ends here with the path still empty.
    if (!parent || !PathFrom(root, parent->gameObject(), path)) return false;
    const auto& kids = parent->Children();
    path.push_back(static_cast<std::size_t>(std::find(kids.begin(), kids.end(), &o.transform()) - kids.begin()));
    return true;
}

// What `o`, in the tree of `root`, is in the tree of `copyRoot`; nullptr when outside the tree.
const Object* CounterpartIn(const GameObject& root, const GameObject& copyRoot, const Object* o) {
    const GameObject* object = ObjectOf(o);
    std::vector<std::size_t> path;
    // A null handle counts as lying outside the tree, so the copy is expected to hold null there
    // too.
    if (!object || !PathFrom(root, *object, path)) return nullptr;
    const GameObject* there = &copyRoot;
    // The copy is walked by child index, not by name, so siblings that share a name are not mixed
    // up. A copy with too few children makes at() throw, which fails the test.
    for (std::size_t i : path) there = &there->transform().Children().at(i)->gameObject();
    if (o == object) return there;
    const auto& mine = object->Components();
    // A component is found again by its position in the object's list, so two components of one
    // type on the same object are still told apart.
    const auto index = std::find_if(mine.begin(), mine.end(), [o](auto& c) { return c.get() == o; }) - mine.begin();
    return there->Components().at(static_cast<std::size_t>(index)).get();
}

// Sorts the handles by where the original points: inside the copied tree the copy must hold the
// counterpart, elsewhere exactly the same pointer as the original.
void ExpectHandlesFollowTheCopy(const Handles& original, const Handles& copy, const GameObject& root,
                                const GameObject& copyRoot) {
    // The loop below indexes both lists with one counter, so unequal lengths must end the check
    // here.
    ASSERT_EQ(original.size(), copy.size());
    int inside = 0;
    for (std::size_t i = 0; i < original.size(); ++i) {
        SCOPED_TRACE(original[i].first);
        if (const Object* expected = CounterpartIn(root, copyRoot, original[i].second)) {
            ++inside;
            EXPECT_EQ(copy[i].second, expected) << "a handle into the copied tree names the copy";
        } else {
            EXPECT_EQ(copy[i].second, original[i].second) << "a handle leaving the tree is kept";
        }
    }
    // If no handle pointed into the tree, the loop would only have shown that pointers were copied
    // unchanged. At least one must have been redirected.
    EXPECT_GT(inside, 0) << "the case copies no handle into its own tree";
}

class SceneCopyTest : public WorldTest {
protected:
    void SetUp() override {
        // The listeners are shared by the whole process. They are dropped before the scene is
        // built, because a reset after it would also drop what the new scene had registered.
        LLEvent::Reset();
        BuildMainScene(world(), {});
    }
    void TearDown() override { LLEvent::Reset(); }

    // The path is relative to `root`, so the same path finds the original's component or the
    // copy's, depending on which tree is passed.
    template <class T>
    T& In(GameObject& root, const char* path) {
        Transform* t = root.transform().Find(path);
        EXPECT_NE(t, nullptr) << path;
        return *t->gameObject().GetComponent<T>();
    }
};

// The whole canvas is copied rather than one page, so a handle from one page or popup to another
// also has its target within the copied tree.
TEST_F(SceneCopyTest, PagesAndPopupsCopiedWithTheCanvasPointIntoTheCopy) {
    GameObject& canvas = *world().Find("Canvas");
    GameObject& copy = world().Instantiate(canvas);
    {
        SCOPED_TRACE("GamePage");
        ExpectHandlesFollowTheCopy(HandlesOf(In<GamePage>(canvas, "GamePage")),
                                   HandlesOf(In<GamePage>(copy, "GamePage")), canvas, copy);
    }
    {
        SCOPED_TRACE("HomePage");
        ExpectHandlesFollowTheCopy(HandlesOf(In<HomePage>(canvas, "HomePage")),
                                   HandlesOf(In<HomePage>(copy, "HomePage")), canvas, copy);
    }
    {
        SCOPED_TRACE("GameOverPopup");
        ExpectHandlesFollowTheCopy(HandlesOf(In<GameOverPopup>(canvas, "GameOverPopup")),
                                   HandlesOf(In<GameOverPopup>(copy, "GameOverPopup")), canvas, copy);
    }
}

TEST_F(SceneCopyTest, CopiedControlsActOnTheCopy) {
    GameObject& canvas = *world().Find("Canvas");
    GameObject& copy = world().Instantiate(canvas);
    GameObject& shop = canvas.transform().Find("ShopPage")->gameObject();
    GameObject& copyShop = copy.transform().Find("ShopPage")->gameObject();
    // Both shops must start closed; otherwise an open shop after the click would prove nothing
    // about which one the control opened.
    ASSERT_FALSE(shop.ActiveSelf());
    ASSERT_FALSE(copyShop.ActiveSelf());

    In<Button>(copy, "HomePage/ShopButton").Click();
    EXPECT_TRUE(copyShop.ActiveSelf()) << "the copy's control opened the copy's shop";
    EXPECT_FALSE(shop.ActiveSelf()) << "and left the original's alone";
    // The copy's shop is already open by now, so this second control is checked only for leaving
    // the original's shop closed.
    In<Button>(copy, "GameOverPopup/GameOverShopButton").Click();
    EXPECT_FALSE(shop.ActiveSelf());
}

TEST_F(SceneCopyTest, TowerAndCameraSwitcherPointIntoTheirCopies) {
    GameObject& stick = BuildStickTemplate(world());
    GameObject& tower = BuildTowerTemplate(world(), stick);
    GameObject& towerCopy = world().Instantiate(tower);
    // The component sits on the template's child, while the tree compared is the whole template
    // with that child in it.
    ExpectHandlesFollowTheCopy(HandlesOf(In<Tower>(tower, "Tower")), HandlesOf(In<Tower>(towerCopy, "Tower")), tower,
                               towerCopy);

    GameObject& switcher = *world().Find("ARCamera");
    GameObject& switcherCopy = world().Instantiate(switcher);
    // Here the component is on the copied object itself, so it is fetched directly and not by a
    // path.
    ExpectHandlesFollowTheCopy(HandlesOf(*switcher.GetComponent<ARCamera>()),
                               HandlesOf(*switcherCopy.GetComponent<ARCamera>()), switcher, switcherCopy);
}

// A button's listeners set in the scene follow its copy; those added by code at run time stay
// with the original, so a copy never acts on what the original's code captured.
TEST_F(SceneCopyTest, CopiedButtonsKeepSceneListenersOnly) {
    GameObject& root = world().CreateTemplate("Panel");
    GameObject& target = world().CreateObject("Target", &root);
    auto& counter = target.AddComponent<Text>();
    Button& button = world().CreateObject("Button", &root).AddComponent<Button>();
    // The listener is given its target as an argument instead of capturing it, which is what lets
    // a copy of the button be handed the copy's own text.
    button.AddListener(counter, [](Text& t) { t.text += "x"; });
    int runtimeCalls = 0;
    // This one holds a reference to a local of the test, which no copy could redirect.
    button.AddListener([&runtimeCalls] { ++runtimeCalls; });

    GameObject& copy = world().Instantiate(root);
    auto& copyCounter = *copy.transform().Find("Target")->gameObject().GetComponent<Text>();
    // The copy is clicked first, while the original's text is still empty and the count still 0,
    // so any effect on the original shows.
    copy.transform().Find("Button")->gameObject().GetComponent<Button>()->Click();
    EXPECT_EQ(copyCounter.text, "x");
    EXPECT_EQ(counter.text, "");
    EXPECT_EQ(runtimeCalls, 0) << "the copy has no run-time listener of the original";
    // The original must still run both listeners: copying it took neither away.
    button.Click();
    EXPECT_EQ(counter.text, "x");
    EXPECT_EQ(runtimeCalls, 1);
}

}  // namespace
}  // namespace st::test
