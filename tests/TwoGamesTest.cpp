// Two games in one test process, each a TestSession with its own context: what one game's bus,
// analytics, wallet and screen fade do never reaches the other.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LLEvent.h"
#include "menus/Fade.h"
#include "menus/HomePage.h"
#include "support/TestSession.h"

namespace st::test {
namespace {

TEST(TwoGamesTest, EmissionsAndAnalyticsStayInTheirOwnGame) {
    TestSession a(1), b(2);
    a.Frame();  // the home pages start: each registers its listeners on its own bus
    b.Frame();
    const auto gems = [](TestSession& s) { return s.prefs().GetInt(HomePage::kGemsKey, 0); };

    a.In([] { LLEvent::Emit("Game.IncreaseGems", std::vector<EventArg>{12}); });
    EXPECT_EQ(gems(a), 12);
    EXPECT_EQ(gems(b), 0) << "b's wallet heard a's bus";

    const auto events = [](TestSession& s, const std::string& name) {
        int n = 0;
        for (const std::string& e : s.analytics().PrimaryEvents()) n += e == name;
        return n;
    };
    EXPECT_EQ(events(a, "IncreaseGems"), 1);
    EXPECT_EQ(events(b, "IncreaseGems"), 0) << "a's analytics reached b's services";
    EXPECT_EQ(events(a, "HomePage"), 1);
    EXPECT_EQ(events(b, "HomePage"), 1);
}

TEST(TwoGamesTest, AFadeStartsOnTheScreenOfTheGameThatAsked) {
    TestSession a(1), b(2);
    a.Frame();
    b.Frame();
    const auto fade = [](TestSession& s) { return s.world().Find("Fade")->GetComponent<Fade>(); };
    a.In([] { Fade::Out(); });  // finds and keeps a's fade
    b.In([] { Fade::Out(); });
    EXPECT_TRUE(fade(a)->start && !fade(a)->opaque);
    EXPECT_TRUE(fade(b)->start && !fade(b)->opaque) << "b's fade did not start: b's request went elsewhere";
    a.In([] { Fade::In(); });
    EXPECT_TRUE(fade(a)->opaque);
    EXPECT_FALSE(fade(b)->opaque) << "a's request reached b's fade";
}

}  // namespace
}  // namespace st::test
