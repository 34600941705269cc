/*
 * Pins down how LLEvent matches names, orders callbacks, checks arguments and behaves when
 * callbacks throw, register, reset or emit again. The usual path is that On stores callbacks made
 * by Record, Emit runs them, and each one appends its tag to the fixture's log, so the order in
 * the log is the order of the calls. Registrations are made through static calls and outlive a
 * single test, so the fixture resets them before and after. Within a test, later emissions still
 * see what earlier steps registered.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/LLEvent.h"
#include "runtime/Lifetime.h"
#include "runtime/Object.h"

namespace st {
namespace {

// Two types that share only the base Object, so a callback for one can be offered a pointer to the
// other and must refuse it.
struct TestStick : Object {};
struct OtherStick : Object {};

class LLEventTest : public ::testing::Test {
protected:
    void SetUp() override { LLEvent::Reset(); }
    // Callbacks from Record hold a pointer to this fixture. Without this Reset they would stay
    // registered after the fixture and its log are gone.
    void TearDown() override { LLEvent::Reset(); }

    // The callback owns its copy of the tag but reaches the log through `this`, so one tag may be
    // logged many times and the fixture must outlive the registration.
    auto Record(std::string tag) {
        return [this, tag = std::move(tag)] { log.push_back(tag); };
    }

    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

// A bar separates names at registration, and empty pieces count as names. "a||b" gives "a", "" and
// "b", while "|" gives "" twice, so one emission of "" calls that callback twice.
TEST_F(LLEventTest, PatternRegistersUnderEveryNameBetweenBars) {
    struct Case {
        const char* pattern;
        std::vector<std::pair<std::string, int>> callsPerName;
    };
    const Case cases[] = {
        {"a|b", {{"a", 1}, {"b", 1}, {"a|b", 0}}},
        {"a|a", {{"a", 2}}},
        {"a||b", {{"a", 1}, {"", 1}, {"b", 1}}},
        {"a|", {{"a", 1}, {"", 1}}},
        {"|", {{"", 2}}},
        {"ab", {{"ab", 1}, {"a", 0}, {"", 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pattern);
        // The callback of the previous case refers to a `calls` variable that ended with its loop
        // pass, so it must be gone before anything is emitted again.
        LLEvent::Reset();
        int calls = 0;
        LLEvent::On(c.pattern, [&calls] { ++calls; });
        for (const auto& [name, expected] : c.callsPerName) {
            // Zeroed per name, so each expectation is the count of a single emission and not a
            // running total.
            calls = 0;
            LLEvent::Emit(name);
            EXPECT_EQ(calls, expected) << "emitting \"" << name << "\"";
        }
    }
}

// Bars have no meaning to Emit: "a|b" reaches neither "a" nor "b". Letter case counts too, and a
// name without callbacks is quietly ignored.
TEST_F(LLEventTest, EmitLooksUpTheWholeExactName) {
    LLEvent::On("a", Record("a"));
    LLEvent::On("b", Record("b"));
    LLEvent::On("Game.StickDestroy", Record("stick"));

    EXPECT_NO_THROW(LLEvent::Emit("a|b"));
    EXPECT_NO_THROW(LLEvent::Emit("game.stickdestroy"));
    EXPECT_NO_THROW(LLEvent::Emit("nobody registered this"));
    EXPECT_TRUE(log.empty());
}

TEST_F(LLEventTest, NamesThatDifferInAnyCharacterAreDistinct) {
    // Pairs alike in length and in their first and last eight characters, and short names.
    const std::string names[] = {
        "",
        "a",
        "b",
        "ab",
        "ba",
        "abc",
        "acc",
        "abcd",
        "abce",
        "abcdefg",
        "abcXefg",
        "abcdefgh",
        "abcdefgi",
        "abcdefgh-X-12345678",
        "abcdefgh-Y-12345678",
        "abcdefgh12345678",
        "game.stickTouched",
        "Game.StickTouched",
    };
    // All names are registered before the first emission, so a lookup that confuses two of them
    // shows up as a second tag or a wrong one in the log.
    for (const std::string& name : names) LLEvent::On(name, Record(name));
    for (const std::string& name : names) {
        SCOPED_TRACE("\"" + name + "\"");
        log.clear();
        LLEvent::Emit(name);
        EXPECT_EQ(log, (Log{name}));
    }
}

// Sorted by priority, the list reads 5, 5, 2, 1, 1, default, -3. Q stays before S and P before R
// because they were registered in that order, and the default ranks between 1 and -3.
TEST_F(LLEventTest, HigherPriorityFirstAndEqualPrioritiesInRegistrationOrder) {
    LLEvent::On("e", Record("P"), 1);
    LLEvent::On("e", Record("Q"), 5);
    LLEvent::On("e", Record("R"), 1);
    LLEvent::On("e", Record("S"), 5);
    LLEvent::On("e", Record("default"));
    LLEvent::On("e", Record("negative"), -3);
    LLEvent::On("e", Record("two"), 2);

    LLEvent::Emit("e");
    EXPECT_EQ(log, (Log{"Q", "S", "two", "P", "R", "default", "negative"}));
}

TEST_F(LLEventTest, ArgumentsThatDoNotFitTheCallbackRaiseAnError) {
    OtherStick object;
    struct Case {
        const char* what;
        // Wrapping the whole registration lets one table hold callbacks with different signatures,
        // since On must see the lambda's real type.
        std::function<void()> registerCallback;
        std::vector<EventArg> args;
    };
    const Case cases[] = {
        {"int parameter, no argument", [] { LLEvent::On("Game.SpendGems", [](int) {}); }, {}},
        {"no parameter, one argument", [] { LLEvent::On("Game.SpendGems", [] {}); }, {7}},
        {"one parameter, two arguments", [] { LLEvent::On("Game.SpendGems", [](int) {}); }, {1, 2}},
        {"two parameters, one argument", [] { LLEvent::On("Game.SpendGems", [](int, int) {}); }, {1}},
        {"int parameter, object argument", [] { LLEvent::On("Game.SpendGems", [](int) {}); }, {&object}},
        {"object parameter, int argument", [] { LLEvent::On("Game.SpendGems", [](Object*) {}); }, {3}},
        {"second argument of the wrong kind", [] { LLEvent::On("Game.SpendGems", [](int, int) {}); }, {1, &object}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LLEvent::Reset();
        c.registerCallback();
        // A plain try block is used because the message is examined as well: it must quote the
        // event's name. An exception of another type would escape and fail the test.
        try {
            LLEvent::Emit("Game.SpendGems", c.args);
            ADD_FAILURE() << "no error raised";
        } catch (const EventArgumentError& error) {
            EXPECT_THAT(error.what(), ::testing::HasSubstr("\"Game.SpendGems\""));
        }
    }
}

// The argument check happens when a callback is reached, not before the walk. "front" has
// therefore already run when the int callback finds no argument, and "behind" is never reached.
TEST_F(LLEventTest, ArgumentErrorEndsTheEmissionAfterTheCallbacksInFront) {
    LLEvent::On("e", Record("front"), 5);
    LLEvent::On("e", [](int) {});
    LLEvent::On("e", Record("behind"));

    EXPECT_THROW(LLEvent::Emit("e"), EventArgumentError);
    EXPECT_EQ(log, (Log{"front"}));
}

TEST_F(LLEventTest, ExceptionFromACallbackReachesTheEmitter) {
    struct Boom {};
    // The use count shows whether the registered callback still exists, because the callback's
    // capture holds a second reference.
    const auto captured = std::make_shared<int>(0);
    LLEvent::On("e", Record("front"));
    LLEvent::On("e", [captured] { throw Boom{}; });
    LLEvent::On("e", Record("behind"));

    EXPECT_THROW(LLEvent::Emit("e"), Boom);
    EXPECT_EQ(log, (Log{"front"}));

    // The failed emission is over: Reset destroys the callbacks at once instead of keeping
    // them for an emission that seems still to run.
    LLEvent::Reset();
    // One reference is left, the test's own, so the throwing callback and its capture have been
    // destroyed.
    EXPECT_EQ(captured.use_count(), 1);
}

// Adding to the list being walked ends the emission with an error as soon as control is back from
// the callback that did it: B does not run although it was registered earlier.
TEST_F(LLEventTest, RegisteringUnderTheNameBeingEmittedStopsThatEmission) {
    bool registered = false;
    LLEvent::On("e", [&] {
        log.push_back("A");
        if (!registered) {
            // Set before the nested On so that the second emission adds nothing and can run to its
            // end.
            registered = true;
            LLEvent::On("e", Record("new"));
        }
    });
    LLEvent::On("e", Record("B"));

    EXPECT_THROW(LLEvent::Emit("e"), EventListChangedError);
    EXPECT_EQ(log, (Log{"A"}));

    log.clear();
    LLEvent::Emit("e");
    // The registration itself was kept although it broke off the first emission.
    EXPECT_EQ(log, (Log{"A", "B", "new"}));
}

// Each emission of "e" adds one more callback under "f", so after two of them a single emission of
// "f" logs twice.
TEST_F(LLEventTest, RegisteringUnderAnotherNameDuringAnEmissionIsAllowed) {
    LLEvent::On("e", [this] { LLEvent::On("f", Record("f")); });
    LLEvent::On("e", Record("e"));

    EXPECT_NO_THROW(LLEvent::Emit("e"));
    EXPECT_NO_THROW(LLEvent::Emit("e"));
    LLEvent::Emit("f");
    EXPECT_EQ(log, (Log{"e", "e", "f", "f"}));
}

TEST_F(LLEventTest, ResetInsideACallbackLetsTheWalkFinish) {
    LLEvent::On("e", Record("A"));
    // Thirty-two characters exceed the inline buffer of the common string implementations, so the
    // text lives on the heap and would be freed along with the callback.
    LLEvent::On("e", [this, tail = std::string(32, 'B')] {
        log.push_back("B");
        LLEvent::Reset();
        LLEvent::On("e", Record("fresh"));
        log.push_back(tail.substr(0, 1));  // this callback is still alive after the Reset
    });
    LLEvent::On("e", Record("C"));
    LLEvent::On("e", Record("D"));

    EXPECT_NO_THROW(LLEvent::Emit("e"));
    // B appears twice, once from before the Reset and once from the captured text read after it. C
    // and D still run, while "fresh" waits for the next emission.
    EXPECT_EQ(log, (Log{"A", "B", "B", "C", "D"}));

    log.clear();
    LLEvent::Emit("e");
    EXPECT_EQ(log, (Log{"fresh"}));
}

TEST_F(LLEventTest, AfterResetNothingRunsAndRegistrationStartsFresh) {
    LLEvent::On("a|b", Record("old"));
    LLEvent::On("c", Record("old"), 7);
    LLEvent::Reset();

    LLEvent::Emit("a");
    LLEvent::Emit("b");
    LLEvent::Emit("c");
    EXPECT_TRUE(log.empty());

    // Both new callbacks use the default priority. Had the old one with priority 7 survived, "old"
    // would come first in the log.
    LLEvent::On("c", Record("new1"));
    LLEvent::On("c", Record("new2"));
    LLEvent::Emit("c");
    EXPECT_EQ(log, (Log{"new1", "new2"}));
}

TEST_F(LLEventTest, NestedEmissionCompletesBeforeTheOuterOneGoesOn) {
    int wallet = 0;
    // The first emission raises the wallet to 5 and the nested one shows 5 before "second 5" is
    // logged. The next raises it to 10, so "shown 10" comes before the second "second 5".
    LLEvent::On("Game.IncreaseGems", [&](int gems) {
        wallet += gems;
        const EventArg total[] = {wallet};
        LLEvent::Emit("Game.UpdateGems", total);
    });
    LLEvent::On("Game.IncreaseGems", [this](int gems) { log.push_back("second " + std::to_string(gems)); });
    LLEvent::On("Game.UpdateGems", [this](int total) { log.push_back("shown " + std::to_string(total)); });

    const EventArg earned[] = {5};
    LLEvent::Emit("Game.IncreaseGems", earned);
    LLEvent::Emit("Game.IncreaseGems", earned);
    EXPECT_EQ(log, (Log{"shown 5", "second 5", "shown 10", "second 5"}));

    // The same name inside itself walks the same list again.
    log.clear();
    int depth = 0;
    LLEvent::On("r", [&] {
        log.push_back("enter " + std::to_string(depth));
        // The depth limit ends the recursion after three entries. Each level then finishes its own
        // walk from the inside out, which gives the three "after" entries in a row.
        if (depth < 2) {
            ++depth;
            LLEvent::Emit("r");
        }
    });
    LLEvent::On("r", Record("after"));
    LLEvent::Emit("r");
    EXPECT_EQ(log, (Log{"enter 0", "enter 1", "enter 2", "after", "after", "after"}));
}

TEST_F(LLEventTest, CallbacksOfAGoneOwnerNeverRun) {
    auto owner = std::make_shared<int>(0);
    {
        // The scope is in force while On runs and ties the callback to the owner. "ownerless" is
        // registered after the scope has closed and so outlives the owner.
        const OwnerScope scope(owner);
        LLEvent::On("e", Record("owned"));
    }
    LLEvent::On("e", Record("ownerless"));

    LLEvent::Emit("e");
    EXPECT_EQ(log, (Log{"owned", "ownerless"}));

    owner.reset();
    log.clear();
    LLEvent::Emit("e");
    EXPECT_EQ(log, (Log{"ownerless"}));
}

TEST_F(LLEventTest, OwnerIsCheckedWhenItsCallbackIsReached) {
    auto doomed = std::make_shared<int>(0);
    // The temporary shared_ptr is the sole owner and ends with this statement, so the token has
    // nothing alive to refer to when the scope below uses it.
    LifeToken alreadyGone = std::make_shared<int>(0);  // expired before it is used
    LLEvent::On("e", [&] {
        log.push_back("destroyer");
        // The owner goes while the walk is under way. "doomed" was valid when the emission began,
        // so a check made once at the start would still run it.
        doomed.reset();
    });
    {
        const OwnerScope scope(doomed);
        LLEvent::On("e", Record("doomed"));
    }
    {
        // An expired owner is not the same as no owner.
        const OwnerScope scope(alreadyGone);
        LLEvent::On("e", Record("gone"));
    }
    LLEvent::On("e", Record("last"));

    LLEvent::Emit("e");
    EXPECT_EQ(log, (Log{"destroyer", "last"}));
}

// Nothing is emitted between the owner's end and the use count check, so it is the new
// registration under the same name that frees the stale callback and its capture.
TEST_F(LLEventTest, RegistrationDropsCallbacksOfGoneOwners) {
    auto owner = std::make_shared<int>(0);
    const auto captured = std::make_shared<int>(0);
    {
        const OwnerScope scope(owner);
        LLEvent::On("e", [captured] {});
    }
    owner.reset();

    LLEvent::On("e", Record("next scene"));
    EXPECT_EQ(captured.use_count(), 1);
    LLEvent::Emit("e");
    EXPECT_EQ(log, (Log{"next scene"}));
}

TEST_F(LLEventTest, PointerParametersReceiveTheEmittedObject) {
    TestStick stick;
    OtherStick other;
    std::vector<TestStick*> received;
    LLEvent::On("Game.StickDestroy", [&](TestStick* s) { received.push_back(s); });

    const EventArg sticks[] = {&stick};
    // A null object fits a pointer parameter and arrives as nullptr, whereas an object of the
    // wrong type raises an error and leaves `received` unchanged.
    const EventArg none[] = {static_cast<Object*>(nullptr)};
    const EventArg wrong[] = {&other};
    LLEvent::Emit("Game.StickDestroy", sticks);
    LLEvent::Emit("Game.StickDestroy", none);
    EXPECT_THROW(LLEvent::Emit("Game.StickDestroy", wrong), EventArgumentError);
    EXPECT_EQ(received, (std::vector<TestStick*>{&stick, nullptr}));
}

// Registers the same signature twice, as a std::function and as a mutable lambda that takes one
// int by const reference. Both must be accepted and get all four values in order.
TEST_F(LLEventTest, FourArgumentsArriveInOrderAtEveryCallback) {
    TestStick stick;
    OtherStick other;
    struct Seen {
        std::int32_t a;
        const TestStick* s;
        int b;
        Object* o;
    };
    std::vector<Seen> seen;
    const std::function<void(std::int32_t, const TestStick*, int, Object*)> asFunction =
        [&](std::int32_t a, const TestStick* s, int b, Object* o) {
            seen.push_back({a, s, b, o});
        };
    LLEvent::On("e", asFunction);
    LLEvent::On("e", [&](std::int32_t a, const TestStick* s, const int& b, Object* o) mutable {
        seen.push_back({a, s, b, o});
    });

    const EventArg args[] = {1, &stick, -2, &other};
    LLEvent::Emit("e", args);
    ASSERT_EQ(seen.size(), 2u);
    for (const Seen& s : seen) {
        EXPECT_EQ(s.a, 1);
        EXPECT_EQ(s.s, &stick);
        EXPECT_EQ(s.b, -2);
        EXPECT_EQ(s.o, &other);
    }
}

}  // namespace
}  // namespace st
