// The rules behind the rewards and the hints, on their own: which drops are perfect and how a run
// counts, when a best score is kept and when it is a new one, when a hint is still due, and what the
// home page's line of bests says.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "feedback/BestScore.h"
#include "feedback/BestScoresLine.h"
#include "feedback/DropStreak.h"
#include "feedback/FirstTimeHint.h"
#include "support/MemoryPreferenceStore.h"

namespace st::test {
namespace {

// Checks the feedback rules without a scene, through tables of cases that feed in drops, scores or
// stored values and compare the outcome. The rules that remember something across games do so
// through a preference store, here one in memory, whose keys and write count show what was really
// stored. Tables build a new store or streak for every case, so the order of the cases does not
// matter. An empty optional stands for a missed drop in the streak table and for an absent key in
// the best score table.
constexpr std::optional<float> kMiss = std::nullopt;

TEST(DropStreakTest, PerfectDropsMakeARunThatAnyOtherDropEnds) {
    struct Case {
        const char* name;
        std::vector<std::optional<float>> drops;  // offsets of kept sticks, or a miss
        std::vector<int> runs;
    };
    // Comparisons with NaN are false, so a rule written as "not beyond the tolerance" would let it
    // through as perfect; the case holds the rule to the other form.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The sign of the offset is ignored and the limit of 0.2 is exclusive. For drops 0, 0, 1.0, 0
    // the run goes 1, 2, 0, 1: the kept stick at 1.0 resets it and the next perfect one starts
    // again at 1.
    const Case cases[] = {
        {"dead on, either side", {0, 0.1f, -0.19f}, {1, 2, 3}},
        {"the tolerance itself is not perfect", {0.2f, -0.2f, 0.1999f}, {0, 0, 1}},
        {"a kept but imperfect drop ends the run", {0, 0, 1.0f, 0}, {1, 2, 0, 1}},
        {"a miss ends it", {0, kMiss, 0}, {1, 0, 1}},
        {"an offset that is not a number is never perfect", {nan, 0}, {0, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DropStreak streak;
        std::vector<int> runs;
        for (const auto& drop : c.drops) {
            if (drop) {
                // `Kept` returns the run including this drop, or 0 when it was not perfect; after
                // a miss the run is read back separately.
                runs.push_back(streak.Kept(*drop));
            } else {
                streak.Missed();
                runs.push_back(streak.Run());
            }
        }
        EXPECT_EQ(runs, c.runs);
    }
}

TEST(BestScoreTest, KeptOnlyWhenBeatenAndNewOnlyOverAnEarlierBest) {
    struct Case {
        const char* name;
        std::optional<int> before;  // stored when the game began
        std::vector<int> ends;      // the game's score at each of its ends
        int best;
        bool newBest;
        std::optional<int> after;  // stored once it is over
    };
    const Case cases[] = {
        {"a first game sets the best without beating one", std::nullopt, {12}, 12, false, 12},
        {"a first game without a point stores nothing", std::nullopt, {0}, 0, false, std::nullopt},
        {"beaten", 10, {11}, 11, true, 11},
        {"equalled is not beaten", 10, {10}, 10, false, 10},
        {"a lower score leaves it", 10, {3}, 10, false, 10},
        {"a retried game that ends higher writes again", 10, {8, 14}, 14, true, 14},
        {"a retried game over its own first end, under the best", 10, {4, 6}, 10, false, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MemoryPreferenceStore prefs;
        // The earlier best must be stored before `Begin`, which is where the game takes it up.
        if (c.before) prefs.SetInt(BestScore::kStackTowerKey, *c.before);
        BestScore best;
        best.Begin(prefs, "stack_tower");
        // Several ends under one `Begin` are a retried game. With 10 stored, ends 8 and 14 leave
        // 10 and then write 14, while 4 and 6 change nothing: 6 beats the game's own first end but
        // not the best.
        for (int score : c.ends) best.End(prefs, score);
        EXPECT_EQ(best.Best(), c.best);
        EXPECT_EQ(best.NewBest(), c.newBest);
        // A stored 0 and a missing key could read alike through `GetInt`, so the key itself is
        // checked.
        EXPECT_EQ(prefs.HasKey(BestScore::kStackTowerKey), c.after.has_value());
        if (c.after) {
            EXPECT_EQ(prefs.GetInt(BestScore::kStackTowerKey), *c.after);
        }
    }
}

TEST(BestScoreTest, EachGameKeepsItsOwnAndTheTwoSidedGamesNone) {
    struct Case {
        const char* mode;
        const char* key;
    };
    const Case cases[] = {{"solo", "BestScoreSolo"},
                          {"stack_tower", "BestScoreStackTower"},
                          {"infinite_tower", "BestScoreInfiniteTower"},
                          {"pvp", nullptr},
                          {"pva", nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        MemoryPreferenceStore prefs;
        BestScore best;
        best.Begin(prefs, c.mode);
        best.End(prefs, 7);
        if (c.key) {
            EXPECT_STREQ(BestScore::KeyFor(c.mode), c.key);
            EXPECT_EQ(prefs.GetInt(c.key), 7);
            EXPECT_EQ(BestScore::Stored(prefs, c.mode), 7);
        } else {
            EXPECT_EQ(BestScore::KeyFor(c.mode), nullptr);
            // No key name exists to look up for these modes, so the write count proves that the
            // score of 7 was stored nowhere.
            EXPECT_EQ(prefs.Writes(), 0);
            EXPECT_EQ(best.Best(), 0);
        }
    }
}

TEST(FirstTimeHintTest, DueUntilDoneOnceAndNeverAfter) {
    MemoryPreferenceStore prefs;
    EXPECT_TRUE(FirstTimeHint::Due(prefs, FirstTimeHint::kPullKey));
    FirstTimeHint::Done(prefs, FirstTimeHint::kPullKey);
    EXPECT_FALSE(FirstTimeHint::Due(prefs, FirstTimeHint::kPullKey));
    EXPECT_EQ(prefs.GetInt(FirstTimeHint::kPullKey), 1);
    FirstTimeHint::Done(prefs, FirstTimeHint::kPullKey);
    // The write count covers the whole store, so the second `Done` must have noticed the stored
    // value and written nothing.
    EXPECT_EQ(prefs.Writes(), 1) << "done once is written once";
    EXPECT_TRUE(FirstTimeHint::Due(prefs, FirstTimeHint::kStackTapKey)) << "each hint on its own";
}

TEST(BestScoresLineTest, NamesTheGamesThatHaveABest) {
    struct Case {
        int solo, stack, infinite;
        const char* line;
    };
    const Case cases[] = {
        {0, 0, 0, ""},
        {54, 0, 0, "BEST  SOLO 54"},
        {0, 12, 19, "BEST  STACK 12  \u00b7  INFINITE 19"},
        {54, 12, 19, "BEST  SOLO 54  \u00b7  STACK 12  \u00b7  INFINITE 19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        MemoryPreferenceStore prefs;
        // A zero leaves the key unset, so these cases test a game never scored in, not one with a
        // stored 0. The line drops that game and its separator, as 0, 12, 19 gives just STACK and
        // INFINITE.
        if (c.solo) prefs.SetInt(BestScore::kSoloKey, c.solo);
        if (c.stack) prefs.SetInt(BestScore::kStackTowerKey, c.stack);
        if (c.infinite) prefs.SetInt(BestScore::kInfiniteTowerKey, c.infinite);
        EXPECT_EQ(BestScoresLine::Compose(prefs), c.line);
    }
    // With no best yet the caption loses the whole second part instead of showing "BEST 0".
    EXPECT_EQ(BestScore::Caption(0), "SCORE");
    EXPECT_EQ(BestScore::Caption(54), "SCORE  \u00b7  BEST 54");
}

}  // namespace
}  // namespace st::test
