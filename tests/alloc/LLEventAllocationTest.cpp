// Emitting on the bus allocates nothing. This binary replaces the global allocation functions
// to count, so it stands apart from the other suites, whose new/delete pairs AddressSanitizer
// must keep checking.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <new>

#include "core/LLEvent.h"
#include "runtime/Lifetime.h"
#include "runtime/Object.h"

namespace {
// Only a thread that asks is counted.
thread_local bool tCountAllocations = false;
thread_local std::size_t tAllocations = 0;
}  // namespace

// Out of line: inlined into callers, GCC would pair `new` with `free` and warn of a mismatch.
[[gnu::noinline]] void* operator new(std::size_t size) {
    if (tCountAllocations) ++tAllocations;
    if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* block) noexcept { std::free(block); }
[[gnu::noinline]] void operator delete(void* block, std::size_t) noexcept { std::free(block); }

namespace st {
namespace {

template <class F>
std::size_t AllocationsDuring(F&& work) {
    struct Counting {
        Counting() {
            tAllocations = 0;
            tCountAllocations = true;
        }
        ~Counting() { tCountAllocations = false; }
    } counting;
    work();
    return tAllocations;
}

struct TestStick : Object {};

class LLEventTest : public ::testing::Test {
protected:
    void SetUp() override { LLEvent::Reset(); }
    void TearDown() override { LLEvent::Reset(); }
};

TEST_F(LLEventTest, EmissionDoesNotAllocate) {
    auto owner = std::make_shared<int>(0);
    int touched = 0;
    TestStick* destroyed = nullptr;
    LLEvent::On("game.stickTouched", [&touched] { ++touched; });
    {
        const OwnerScope scope(owner);
        LLEvent::On("game.stickTouched", [&touched] { ++touched; });
        LLEvent::On("Game.StickDestroy", [&destroyed](TestStick* s) { destroyed = s; });
    }
    LLEvent::On("Game.UpdateGems|Game.SpendGems|Game.IncreaseGems", [](int) {});

    ASSERT_GT(AllocationsDuring([] {
                  void* volatile block = ::operator new(16);
                  ::operator delete(block);
              }),
              0u)
        << "the counter does not see allocations";

    EXPECT_EQ(AllocationsDuring([] { LLEvent::Emit("game.stickTouched"); }), 0u);
    EXPECT_EQ(touched, 2);
    EXPECT_EQ(AllocationsDuring([] { LLEvent::Emit("nobody listens"); }), 0u);

    TestStick stick;
    const EventArg args[] = {&stick};
    EXPECT_EQ(AllocationsDuring([&] { LLEvent::Emit("Game.StickDestroy", args); }), 0u);
    EXPECT_EQ(destroyed, &stick);
}

}  // namespace
}  // namespace st
