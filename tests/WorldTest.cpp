/*
 * Pins down the rules of the runtime's world: when hooks run, when destroyed things vanish, how
 * templates are copied, how routines wait and how scenes are replaced. The tests build small
 * object trees from components that record what happens to them, call Begin, and then advance the
 * fixture's runtime one frame at a time. Much of what is checked is timing, so logs are cleared
 * between steps and compared whole, which also catches extra or misplaced calls. Destruction and
 * scene loads asked for during a frame take effect at its end.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "WorldFixture.h"
#include "runtime/Debug.h"
#include "runtime/SceneRegistry.h"

namespace st::test {
namespace {

// Records every hook it receives, tagged with its object's name.
class Probe : public ComponentT<Probe> {
public:
    // Without a log the probe stays silent and serves as a plain component for tests about handles
    // and lookup.
    explicit Probe(std::vector<std::string>* log = nullptr) : log_(log) {}
    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const char* hook) {
        if (log_) log_->push_back(gameObject().Name() + "." + hook);
    }
    // Not owned: teardown hooks may still write here, so the vector has to outlive the world.
    std::vector<std::string>* log_;
};

// Waking goes phase by phase, all Awake calls before the first OnEnable, and parents come before
// children. Start waits for the first frame, where it runs for both objects before any Update.
TEST_F(WorldTest, HooksRunInLifecycleOrderWithinFrames) {
    auto& a = world().CreateObject("a");
    a.AddComponent<Probe>(&log);
    auto& b = world().CreateObject("b", &a);
    b.AddComponent<Probe>(&log);
    world().Begin();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}));
    log.clear();
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.Start", "b.Start", "a.Update", "b.Update"}));
    log.clear();
    a.SetActive(false);  // hides the subtree
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "b.OnDisable"}));
    log.clear();
    a.SetActive(true);
    Step();
    // Coming back on brings OnEnable again but neither Awake nor Start, which run once in a
    // component's life.
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnEnable", "b.OnEnable", "a.Update", "b.Update"}));
    log.clear();
    world().Destroy(a);
    EXPECT_TRUE(log.empty()) << "teardown waits for the end of the frame";
    Step();
    // Unlike waking, teardown goes object by object: a gets both of its hooks before b gets its
    // first.
    EXPECT_EQ(log, (std::vector<std::string>{"a.OnDisable", "a.OnDestroy", "b.OnDisable", "b.OnDestroy"}))
        << "a destroyed subtree gets no frame hooks, only its teardown";
}

// The frame calls Update only on classes that have one, wherever in the hierarchy it is declared.
class Ticker : public ComponentT<Ticker> {
public:
    int ticks = 0;
    void Update() override { ++ticks; }
};
// Declares no Update of its own but inherits the one in Ticker, the case that a check of the class
// alone would miss.
class QuietTicker : public ComponentT<QuietTicker, Ticker> {};
class Silent : public ComponentT<Silent> {};

TEST_F(WorldTest, UpdateReachesEveryClassThatHasOne) {
    auto& o = world().CreateObject("o");
    auto& own = o.AddComponent<Ticker>();
    auto& inherited = o.AddComponent<QuietTicker>();
    EXPECT_TRUE(own.HasOwnUpdate());
    EXPECT_TRUE(inherited.HasOwnUpdate()) << "declared in a base between it and Component";
    EXPECT_FALSE(o.AddComponent<Silent>().HasOwnUpdate());
    world().Begin();
    Step(3);
    EXPECT_EQ(own.ticks, 3);
    EXPECT_EQ(inherited.ticks, 3);
}

// Updates in creation order, wherever a component was while it was off.
class OrderedTicker : public ComponentT<OrderedTicker> {
public:
    // Shared by all tickers of a test and must be set before the first frame, since Update uses it
    // unchecked.
    std::vector<int>* order = nullptr;
    int id = 0;
    OrderedTicker* wakes = nullptr;  // enabled from this one's Update
    void Update() override {
        // Noted before waking the other, so the order shows where this ticker stood in the walk.
        order->push_back(id);
        if (wakes) wakes->SetEnabled(true);
    }
};

TEST_F(WorldTest, ComponentsLongOffUpdateInTheirPlaceWhenBackOn) {
    std::vector<int> order;
    std::vector<OrderedTicker*> tickers;
    for (int i = 0; i < 300; ++i) {
        auto& t = world().CreateObject("t").AddComponent<OrderedTicker>();
        t.order = &order;
        t.id = i;
        tickers.push_back(&t);
    }
    world().Begin();
    Step();
    for (int i = 0; i < 300; ++i)
        if (i % 10 != 0) tickers[static_cast<std::size_t>(i)]->SetEnabled(false);
    Step(2);  // long enough off to leave the list
    tickers[155]->SetEnabled(true);
    // Ticker 0 enables 42 while the walk is at its start. Although 42 would come later in the same
    // walk, it must not run until the next frame.
    tickers[0]->wakes = tickers[42];  // mid-walk: from the next frame on
    order.clear();
    Step();
    std::vector<int> expected;
    for (int i = 0; i < 300; i += 10) expected.push_back(i);
    std::vector<int> withOne = expected;
    // Sixteen multiples of ten, 0 to 150, come before 155, so it belongs at index 16.
    withOne.insert(withOne.begin() + 16, 155);
    EXPECT_EQ(order, withOne);
    order.clear();
    Step();
    // 0, 10, 20, 30 and 40 come before 42, which puts it at index 5.
    withOne.insert(withOne.begin() + 5, 42);
    EXPECT_EQ(order, withOne) << "back in creation order";
}

// An object hidden before Begin gets no hooks at all, not even Awake. Its first activation then
// brings the whole sequence, from Awake to Update, by the end of a single frame.
TEST_F(WorldTest, HiddenObjectWakesAtFirstActivation) {
    auto& page = world().CreateObject("page");
    page.SetActive(false);
    page.AddComponent<Probe>(&log);
    world().Begin();
    Step(2);
    EXPECT_TRUE(log.empty());
    page.SetActive(true);
    Step();
    EXPECT_EQ(log, (std::vector<std::string>{"page.Awake", "page.OnEnable", "page.Start", "page.Update"}));
}

TEST_F(WorldTest, HandlesReadAsNoneAfterEndOfFrame) {
    auto& obj = world().CreateObject("stick");
    auto& probe = obj.AddComponent<Probe>();
    world().Begin();
    Ref<GameObject> objRef(obj);
    Ref<Probe> probeRef(probe);
    world().Destroy(obj);
    EXPECT_TRUE(objRef) << "still there until the frame ends";
    // Lookup and handles differ here: Find skips the object as soon as it is marked, while
    // existing handles keep it until the frame ends.
    EXPECT_EQ(world().Find("stick"), nullptr) << "a destroyed object is not found";
    Step();
    EXPECT_FALSE(objRef);
    EXPECT_FALSE(probeRef);
    EXPECT_EQ(objRef.Get(), nullptr);
    // Copying a handle whose target is gone is allowed and gives another empty one.
    Ref<Probe> copy = probeRef;
    EXPECT_FALSE(copy);
}

// Removing a component follows the same delay as destroying an object, but the object itself lives
// on and can still be asked for components.
TEST_F(WorldTest, RemovedComponentGoesAtEndOfFrame) {
    auto& obj = world().CreateObject("o");
    auto& probe = obj.AddComponent<Probe>();
    world().Begin();
    Ref<Probe> ref(probe);
    obj.RemoveComponent(probe);
    EXPECT_TRUE(ref);
    Step();
    EXPECT_FALSE(ref);
    EXPECT_EQ(obj.GetComponent<Probe>(), nullptr);
}

// A template tree whose components point at each other and at something outside the tree, in
// every shape a handle takes: a member, a list, a struct in a list, a capture of a callable.
class Holder : public ComponentT<Holder> {
public:
    struct Slot {
        int row = 0;
        Ref<GameObject> stick;
    };
    Ref<GameObject> target;
    Ref<Holder> peer;
    std::vector<Ref<GameObject>> list;
    std::vector<Slot> slots;
    // A std::function does not reveal what it captured, so this covers a handle that the component
    // cannot list as a member.
    std::function<GameObject*()> lookup;
    int awakeCount = 0;
    void Awake() override { ++awakeCount; }
};

TEST_F(WorldTest, TemplateCopyRemapsReferencesInsideTheTree) {
    auto& outside = world().CreateObject("outside");
    // The template's root and one child are both named Tower. The lookup in the copy starts from
    // the root's transform and is meant to find the child.
    auto& tmpl = world().CreateTemplate("Tower");
    auto& child = world().CreateObject("Tower", &tmpl);
    auto& stick = world().CreateObject("Stick", &tmpl);
    auto& list = child.AddComponent<Holder>();
    auto& stickHolder = stick.AddComponent<Holder>();
    // One handle points into the tree and one out of it, so a single list shows both outcomes of
    // the copy.
    list.list = {Ref<GameObject>(stick), Ref<GameObject>(outside)};
    list.peer = Ref<Holder>(stickHolder);
    list.slots = {{3, Ref<GameObject>(stick)}};
    list.lookup = [held = Ref<GameObject>(stick)] { return held.Get(); };
    stickHolder.target = Ref<GameObject>(outside);
    world().Begin();
    EXPECT_EQ(list.awakeCount, 0) << "templates never wake";
    EXPECT_EQ(world().Find("Stick"), nullptr) << "templates are outside the live scene";

    auto& copy = world().Instantiate(tmpl);
    auto* copyList = copy.transform().Find("Tower")->gameObject().GetComponent<Holder>();
    auto* copyStick = copy.transform().Find("Stick");
    ASSERT_NE(copyList, nullptr);
    ASSERT_NE(copyStick, nullptr);
    // The template's count was still 0 when it was copied, so 1 means exactly one Awake on the
    // copy, before Instantiate returned.
    EXPECT_EQ(copyList->awakeCount, 1) << "creation hooks of the copy run during the copy";
    EXPECT_EQ(copyList->list[0].Get(), &copyStick->gameObject());
    EXPECT_EQ(copyList->list[1].Get(), &outside) << "references leaving the tree are kept";
    EXPECT_EQ(copyList->peer.Get(), copyStick->gameObject().GetComponent<Holder>());
    EXPECT_EQ(copyList->slots.at(0).stick.Get(), &copyStick->gameObject());
    EXPECT_EQ(copyList->lookup(), &copyStick->gameObject()) << "a captured handle follows the copy";
    EXPECT_EQ(copyStick->gameObject().GetComponent<Holder>()->target.Get(), &outside);
    // Remapping must change the copy's handles only; the template has to stay good for further
    // copies.
    EXPECT_EQ(list.list[0].Get(), &stick) << "the template is untouched";
    EXPECT_EQ(list.lookup(), &stick);
    EXPECT_EQ(world().Find("Stick"), &copyStick->gameObject());
}

// Logs each step of its routine with the frame in which it ran.
class Waiter : public ComponentT<Waiter> {
public:
    using Steps = std::vector<std::pair<std::string, long long>>;
    // Tests keep a second pointer to this, so the steps can still be read after the component is
    // destroyed.
    std::shared_ptr<Steps> log = std::make_shared<Steps>();  // outlives the component
    // Bound to the vector behind log, so log has to be declared, and thus initialised, first.
    Steps& steps = *log;
    Waiter() = default;
    // A copy shares the log of the original instead of starting its own.
    Waiter(const Waiter& o) : ComponentT<Waiter>(o), log(o.log), steps(*log) {}
    // The routine uses its component after each wait, so it must not be resumed once that
    // component is gone.
    Routine Run() {
        Note("begin");
        co_await WaitSeconds(0.5f);
        Note("after 0.5 s");
        co_await NextFrame();
        Note("next frame");
        co_await WaitSeconds(0.05f);
        Note("end");
    }
    void Note(std::string what) { steps.emplace_back(std::move(what), world().FrameCount()); }
};

TEST_F(WorldTest, RoutinesWaitGameTimeAndFrames) {
    auto& obj = world().CreateObject("w");
    auto& w = obj.AddComponent<Waiter>();
    world().Begin();
    w.StartRoutine(w.Run());
    ASSERT_EQ(w.steps.size(), 1u) << "a routine runs to its first wait at once";
    Step(40);
    ASSERT_EQ(w.steps.size(), 4u);
    // Half a second at 60 frames per second is 30 frames. The next wait adds one, giving 31, and
    // the last adds 0.05 * 60 = 3, giving 34.
    EXPECT_EQ(w.steps[1], (std::pair<std::string, long long>{"after 0.5 s", 30}));
    EXPECT_EQ(w.steps[2].second, 31);
    EXPECT_EQ(w.steps[3].second, 34) << "0.05 s is three frames at 60 per second";
}

TEST_F(WorldTest, RoutinesEndForGoodWhenOwnerIsHiddenOrDestroyed) {
    for (bool destroy : {false, true}) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        // The second pass needs a world without the first pass's object and routine.
        runtime.ResetWorld();
        auto& obj = world().CreateObject("w");
        auto& w = obj.AddComponent<Waiter>();
        world().Begin();
        w.StartRoutine(w.Run());
        // Ten frames are short of the 30 that the first wait takes, so the routine is stopped in
        // the middle of it.
        Step(10);
        // Taken before the owner can go: after a destroy, w must no longer be used, but the shared
        // log remains.
        auto log = w.log;
        const Waiter::Steps before = *log;
        ASSERT_EQ(before.size(), 1u);
        if (destroy)
            world().Destroy(obj);
        else
            obj.SetActive(false);
        Step(5);
        if (!destroy) obj.SetActive(true);  // showing the owner again does not revive it
        // Far more than the 20 frames left of the wait, so a routine that had survived would have
        // added steps.
        Step(60);
        EXPECT_EQ(*log, before);
    }
}

class Thrower : public ComponentT<Thrower> {
public:
    int updates = 0;
    void Update() override {
        // Counted before the throw, so the count proves that the component is called again in the
        // next frame despite the failure.
        ++updates;
        throw std::runtime_error("boom");
    }
};

TEST_F(WorldTest, ExceptionInHookGoesToDebugLogAndFrameGoesOn) {
    std::vector<std::string> lines;
    Debug::SetCapture([&](std::string_view l) { lines.emplace_back(l); });
    auto& bad = world().CreateObject("bad");
    auto& thrower = bad.AddComponent<Thrower>();
    // Created after the throwing object, so its Update comes later in the same frame and would be
    // lost if the exception ended the walk.
    world().CreateObject("good").AddComponent<Probe>(&log);
    world().Begin();
    Step(2);
    // The capture refers to the local vector, so it is taken off before the test can return.
    Debug::SetCapture(nullptr);
    EXPECT_EQ(thrower.updates, 2);
    EXPECT_EQ(std::count(log.begin(), log.end(), "good.Update"), 2);
    ASSERT_FALSE(lines.empty());
    EXPECT_NE(lines[0].find("Thrower.Update"), std::string::npos);
    EXPECT_NE(lines[0].find("boom"), std::string::npos);
}

TEST_F(WorldTest, FindByNameAndPathAndMessages) {
    auto& canvas = world().CreateObject("Canvas");
    auto& page = world().CreateObject("GamePage", &canvas);
    page.SetActive(false);
    auto& other = world().CreateObject("GamePage");
    int received = 0;
    page.AddComponent<Probe>().OnMessage("Ping", [&] { ++received; });
    world().Begin();
    EXPECT_EQ(world().Find("Canvas/GamePage"), &page) << "hidden objects are found by path";
    // The hidden page wins over the visible one of the same name, so a search by bare name does
    // not skip hidden objects either.
    EXPECT_EQ(world().Find("GamePage"), &page) << "the first in creation order";
    EXPECT_EQ(world().Find("Canvas/Missing"), nullptr);
    EXPECT_EQ(world().Find("Nowhere"), nullptr);
    page.SetName("Renamed");
    // Renaming takes effect at once: the old name now leads to the second object.
    EXPECT_EQ(world().Find("GamePage"), &other);
    page.SendMessage("Ping");
    page.SendMessage("Nobody listens");
    // The hidden page still received its message, and the one without a listener passed without
    // effect.
    EXPECT_EQ(received, 1);
}

TEST_F(WorldTest, SceneReloadBuildsAFreshWorld) {
    // The registered builder may be called after this test's locals are gone, so the counter is
    // static; it is set back to 0 for repeated runs.
    static int builds = 0;
    builds = 0;
    SceneRegistry::Register("test-scene", [](World& w) {
        ++builds;
        w.CreateObject("thing");
    });
    ASSERT_TRUE(runtime.LoadScene("test-scene"));
    Ref<GameObject> first(world().Find("thing"));
    ASSERT_TRUE(first);
    class Reloader : public ComponentT<Reloader> {
    public:
        Ref<GameObject> watched;
        // Held by shared pointer because the component dies with the old scene, and the test reads
        // the flag afterwards.
        std::shared_ptr<bool> sawItDuringFrame = std::make_shared<bool>(false);
        void Update() override {
            world().LoadScene("test-scene");  // from inside a frame: done at its end
            *sawItDuringFrame = static_cast<bool>(watched);
        }
    };
    auto& reloader = first->AddComponent<Reloader>();
    reloader.watched = first;
    auto sawIt = reloader.sawItDuringFrame;
    Step();
    EXPECT_TRUE(*sawIt) << "the old scene lives until the end of the frame";
    // One build from the first load and one from the reload. The new scene has no Reloader, so
    // nothing asks for a third.
    EXPECT_EQ(builds, 2);
    EXPECT_FALSE(first);
    EXPECT_NE(world().Find("thing"), nullptr);
    // An unregistered name is reported by the return value.
    EXPECT_FALSE(runtime.LoadScene("no-such-scene"));
}

}  // namespace
}  // namespace st::test
