// A seeded run of the built game plays the same whatever the heap's layout: a longer data
// directory path, or an allocator that reuses freed blocks otherwise, moves every object to
// other addresses, and nothing the game or its built-in player decides may follow them.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "BuiltGameTest.h"

namespace st::test {
namespace {

namespace fs = std::filesystem;

class HeapLayoutTest : public BuiltGameTest {
protected:
    struct Outcome {
        nlohmann::json scores, frames, analytics;
    };

    /// A headless seeded run in a fresh data directory `name`, with GLIBC_TUNABLES set to `tunables`.
    Outcome Play(const std::string& mode, int seed, const std::string& name, const char* tunables) {
        const fs::path data = dir_.Path() / name;
        const fs::path report = dir_.Path() / "report.json";
        fs::remove_all(data);
        fs::remove(report);
        // The child reads its allocator's settings as it starts; this process's are long since read.
        if (tunables) setenv("GLIBC_TUNABLES", tunables, 1);
        const int code = Run({"--headless", "--start", mode, "--bot", "--seed", std::to_string(seed), "--games", "3",
                              "--data-dir", data.string(), "--report", report.string()});
        unsetenv("GLIBC_TUNABLES");
        EXPECT_EQ(code, 0) << Stderr();
        std::ifstream in(report);
        const nlohmann::json r = nlohmann::json::parse(in, nullptr, false);
        if (r.is_discarded()) {
            ADD_FAILURE() << "no report";
            return {};
        }
        return {r["scores"], r["frames"], r["analytics"]};
    }
};

TEST_F(HeapLayoutTest, SeededStackingRunsScoreTheSameWhereverTheirObjectsLie) {
    struct Layout {
        const char* what;
        std::string dataDir;
        const char* tunables;
    };
    const Layout layouts[] = {
        {"a data directory path 120 characters longer", "d" + std::string(120, 'x'), nullptr},
        // Freed blocks go back to the arenas at once: a new stick no longer takes the place of the one just gone.
        {"no per-thread cache of freed blocks", "d", "glibc.malloc.tcache_count=0"},
        {"a per-thread cache of small blocks only", "d", "glibc.malloc.tcache_max=16"},
    };
    for (const char* mode : {"stack", "infinite"}) {
        for (const int seed : {1, 7}) {
            const Outcome plain = Play(mode, seed, "d", nullptr);
            ASSERT_EQ(plain.scores.size(), 3u) << mode << " seed " << seed;
            for (const Layout& layout : layouts) {
                SCOPED_TRACE(std::string(mode) + " seed " + std::to_string(seed) + ", " + layout.what);
                const Outcome moved = Play(mode, seed, layout.dataDir, layout.tunables);
                EXPECT_EQ(moved.scores, plain.scores);
                EXPECT_EQ(moved.frames, plain.frames);
                EXPECT_EQ(moved.analytics, plain.analytics);
            }
        }
    }
}

}  // namespace
}  // namespace st::test
