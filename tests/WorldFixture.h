#pragma once
// A runtime with an in-memory store and an empty world, stepped at 60 frames per second.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {

class WorldTest : public ::testing::Test {
protected:
    WorldTest() : runtime(std::make_unique<MemoryPreferenceStore>(), 1234) {}

    World& world() { return runtime.world(); }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            runtime.input().BeginFrame();
            runtime.Frame(1.0f / 60.0f);
        }
    }

    std::vector<std::string> log;  // declared first: outlives the world's last hooks
    Runtime runtime;
};

}  // namespace st::test
