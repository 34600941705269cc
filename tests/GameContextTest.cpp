// The static services act on the current game context: a Scope makes one current on its thread
// and puts back the one before; between scopes the last one made current stays reachable, and a
// context that goes is never reached again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "core/GameContext.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "runtime/Debug.h"
#include "shop/TextureManager.h"
#include "support/AnalyticsRecorder.h"
#include "support/MemoryPreferenceStore.h"
#include "ui/UiTextures.h"

namespace st::test {
namespace {

// Leaving the inner scope makes a current again, so a is also what remains after the outer one
// ends, although b was entered later.
TEST(GameContextTest, ScopesNestAndPutBackTheContextBefore) {
    GameContext a, b;
    {
        const GameContext::Scope inA(a);
        EXPECT_EQ(&GameContext::Current(), &a);
        {
            const GameContext::Scope inB(b);
            EXPECT_EQ(&GameContext::Current(), &b);
        }
        EXPECT_EQ(&GameContext::Current(), &a);
    }
    EXPECT_EQ(&GameContext::Current(), &a) << "between scopes the last one made current is reached";
}

TEST(GameContextTest, AContextThatGoesIsNeverReachedAgain) {
    // On the heap so that it can be destroyed in the middle of the test, after its scope has ended
    // and left it the last one made current.
    auto gone = std::make_unique<GameContext>();
    { const GameContext::Scope current(*gone); }
    gone.reset();
    EXPECT_EQ(&GameContext::Current(), &GameContext::Process());
    // Nor its log or pictures: the process's take the lines and the names.
    std::vector<std::string> lines;
    // No scope is open, so this capture belongs to the process's context. It refers to a local
    // vector and has to be removed before the test returns.
    Debug::SetCapture([&lines](std::string_view line) { lines.emplace_back(line); });
    Debug::Log("after");
    Debug::SetCapture(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"after"});
    EXPECT_EQ(&PictureStore::Current(), &PictureStore::Process());
}

// Gives two contexts the same set of services, acts in b, and checks that a saw none of it. Then a
// resets its bus, and b must still hear its own.
TEST(GameContextTest, EveryStaticServiceActsOnTheCurrentContextAlone) {
    GameContext a, b;
    AnalyticsRecorder recorderA, recorderB;
    MemoryPreferenceStore storeA, storeB;
    std::vector<std::string> linesA, linesB;
    int heardA = 0, heardB = 0;
    // Runs the work with the given context current and puts the previous one back on return, so
    // the blocks below cannot leak into each other.
    const auto in = [](GameContext& context, auto&& work) {
        const GameContext::Scope current(context);
        work();
    };
    in(a, [&] {
        // Set before TextureManager::Init, whose SetCurrentTexture event is expected as the first
        // entry in both recorders.
        LogsManager::SetServices(&recorderA, &recorderA);
        Debug::SetCapture([&linesA](std::string_view line) { linesA.emplace_back(line); });
        LLEvent::On("Game.UpdateGems", [&heardA] { ++heardA; });
        TextureManager::Init(storeA);
        UiTextures::Set("Picture", 1, 1, {1, 2, 3, 4});
    });
    in(b, [&] {
        LogsManager::SetServices(&recorderB, &recorderB);
        Debug::SetCapture([&linesB](std::string_view line) { linesB.emplace_back(line); });
        LLEvent::On("Game.UpdateGems", [&heardB] { ++heardB; });
        TextureManager::Init(storeB);
    });

    in(b, [] {
        LLEvent::Emit("Game.UpdateGems");
        LogsManager::LogEvent("GoToShop");
        Debug::Log("from b");
        TextureManager::Unlock("Marble");
    });
    EXPECT_EQ(heardA, 0);
    EXPECT_EQ(heardB, 1);
    // The single event comes from a's own Init. GoToShop was logged while b was current and must
    // not appear here.
    EXPECT_EQ(recorderA.PrimaryEvents(), std::vector<std::string>{"SetCurrentTexture"});
    EXPECT_EQ(recorderB.PrimaryEvents(), (std::vector<std::string>{"SetCurrentTexture", "GoToShop"}));
    EXPECT_TRUE(linesA.empty());
    EXPECT_EQ(linesB, std::vector<std::string>{"from b"});
    in(a, [&] {
        EXPECT_FALSE(TextureManager::IsUnlocked("Marble"));
        EXPECT_NE(UiTextures::Find("Picture"), nullptr);
        LLEvent::Reset();  // a's bus only
    });
    // Each store keeps its own list as JSON text: Marble was unlocked in b, so a's list still
    // holds the default alone.
    EXPECT_EQ(storeA.GetString(TextureManager::kUnlockedKey), "[\"DefaultStickMaterial\"]");
    EXPECT_EQ(storeB.GetString(TextureManager::kUnlockedKey), "[\"DefaultStickMaterial\",\"Marble\"]");
    in(b, [&] {
        EXPECT_EQ(UiTextures::Find("Picture"), nullptr);
        // Raises heardB from 1 to 2, which shows that b's listener outlived the Reset made in a.
        LLEvent::Emit("Game.UpdateGems");
        // The contexts are declared before the recorders and line vectors, so they are destroyed
        // after them. Clearing the services and the capture leaves no context pointing at a local
        // that is already gone.
        LogsManager::SetServices(nullptr, nullptr);
        Debug::SetCapture(nullptr);
    });
    EXPECT_EQ(heardB, 2) << "a's Reset emptied b's bus";
    in(a, [] {
        LogsManager::SetServices(nullptr, nullptr);
        Debug::SetCapture(nullptr);
    });
}

TEST(GameContextTest, AWorkerThreadLogsToTheGameLastMadeCurrent) {
    GameContext game;
    std::vector<std::string> lines;
    // Made on the test's thread. The worker opens no scope of its own and so falls back to the
    // context last made current.
    const GameContext::Scope current(game);
    Debug::SetCapture([&lines](std::string_view line) { lines.emplace_back(line); });
    // Joined before lines is read, so the two threads do not touch the vector at the same time.
    std::thread([] { Debug::Log("from a worker"); }).join();
    Debug::SetCapture(nullptr);
    EXPECT_EQ(lines, std::vector<std::string>{"from a worker"});
}

}  // namespace
}  // namespace st::test
