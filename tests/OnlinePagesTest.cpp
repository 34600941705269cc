// The online pages in the scene over a client of the test's own: each page and popup shows at
// its stage and its controls, pressed where a player presses them, reach the online play; the
// code page builds a code from its keypad and the keyboard; and with no server the online page
// says why while the offline games go on.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "classic/GamePage.h"
#include "netplay/JoinCodePage.h"
#include "netplay/OnlinePlay.h"
#include "online/OnlineClient.h"
#include "scene/GamePages.h"
#include "scene/SceneConfig.h"
#include "scene/Style.h"
#include "support/TestSession.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"

namespace st::test {
namespace {

// Counts what the online play asks of it; the test hands it the server's events.
class FakeClient : public OnlineClient {
public:
    // Plain counters, one step up per call, so a test can tell one press from two; joins keeps the
    // codes in the order they were asked for.
    int quick = 0, create = 0, leave = 0, rematch = 0;
    std::vector<std::string> joins;

    void SetListener(Listener listener) override { listener_ = std::move(listener); }
    // The fake moves this by itself: the three ways to search set Matching, a HelloEvent through
    // Emit sets InRoom, Leave sets Idle. An error or a lost connection handed to Emit leaves it as
    // it was.
    OnlineStatus Status() const override { return status_; }
    void QuickMatch() override {
        ++quick;
        status_ = OnlineStatus::Matching;
    }
    void CreateRoom() override {
        ++create;
        status_ = OnlineStatus::Matching;
    }
    void JoinRoom(std::string_view code) override {
        // Copied into a std::string, since the view may not outlive the call and the tests read
        // joins later.
        joins.emplace_back(code);
        status_ = OnlineStatus::Matching;
    }
    // A turn's stick work is dropped here: these tests check pages and buttons, and set the course
    // of a game through MatchEvents instead.
    void Take(int) override {}
    void Move(int, const StickPose&, std::uint32_t) override {}
    void EndTurn(const TurnReport&) override {}
    void Rematch() override { ++rematch; }
    void Leave() override {
        ++leave;
        status_ = OnlineStatus::Idle;
    }

    void Emit(const OnlineEvent& event) {
        // The status changes before the listener runs, so a listener that asks Status() while
        // handling the hello already gets InRoom. With no listener set, the status change is all
        // that happens.
        if (std::holds_alternative<HelloEvent>(event)) status_ = OnlineStatus::InRoom;
        if (listener_) listener_(event);
    }

private:
    Listener listener_;
    OnlineStatus status_ = OnlineStatus::Idle;
};

// A first game with both players present and 12 s on the clock. Winner, reason, wins and rematch
// keep MatchState's defaults, so a test that needs them sets them on the copy it gets back.
MatchState Match(MatchPhase phase, int turn = 0, std::array<int, 2> score = {}) {
    MatchState m;
    m.phase = phase;
    m.game = 1;
    m.turn = turn;
    m.score = score;
    m.clockMs = 12000;
    m.clockRunning = phase == MatchPhase::Playing;
    m.seats = {SeatPresence::Present, SeatPresence::Present};
    return m;
}

// The score is 4 to 3 for seat 0 whoever wins, so a popup that took the winner from the score
// would fail the case where seat 1 wins. wins follows the winner: 0 gives {1, 0}, 1 gives {0, 1},
// and -1 gives {0, 0}.
MatchState Over(int winner, const char* reason) {
    MatchState m = Match(MatchPhase::Over, 0, {4, 3});
    m.winner = winner;
    m.reason = reason;
    m.wins = {winner == 0 ? 1 : 0, winner == 1 ? 1 : 0};
    return m;
}

class OnlinePagesTest : public ::testing::Test {
protected:
    // Runs one frame before any test body, so the first Click already has a scene that has been
    // through a frame. Config is static because it is called while session, a member, is still
    // being built.
    explicit OnlinePagesTest(std::string server = "http://127.0.0.1:9") : session(3, Config(std::move(server))) {
        session.Frame();
    }

    static SceneConfig Config(std::string server) {
        SceneConfig config;
        config.onlineServer = std::move(server);
        return config;
    }

    World& world() { return session.world(); }
    OnlinePlay& Play() { return *GamePages::Of(world())->online; }
    const GamePages::Controls& Controls() { return GamePages::Of(world())->controls; }
    const OnlineView& View() { return Play().View(); }

    // Call this before pressing an online button, or the press goes to the client that was there
    // before and the counters stay at zero. The reference is taken before the move, which empties
    // the pointer; it is good for as long as the online play keeps this client.
    FakeClient& UseFake() {
        auto fake = std::make_unique<FakeClient>();
        FakeClient& ref = *fake;
        session.In([&] { Play().SetClient(std::move(fake)); });
        return ref;
    }
    // The frame after the event gives the pages their chance to follow the new view; checks placed
    // after Emit rely on it.
    void Emit(FakeClient& client, const OnlineEvent& event) {
        session.In([&] { client.Emit(event); });
        session.Frame();
    }

    // Press and release go in two successive frames, so the button sees a press that is held and
    // then let go. A click therefore moves the scene on by two frames.
    void ClickAt(Vec2 at) {
        session.Frame([at](World&, Input& input) { input.PointerDown(at); });
        session.Frame([at](World&, Input& input) { input.PointerUp(at); });
    }
    // The click is given as a screen position, the centre of the object's rectangle, and not as a
    // call to the button. A failed ASSERT returns from this helper alone: the test is marked
    // failed but its body runs on.
    void Click(const std::string& path) {
        GameObject* object = world().Find(path);
        ASSERT_NE(object, nullptr) << path;
        ASSERT_TRUE(object->ActiveInHierarchy()) << path << " is not shown";
        ClickAt(object->GetComponent<RectTransform>()->ScreenRect().Center());
    }
    // For buttons the pages hand out in Controls, which need no path. An empty Ref fails here
    // before it is followed.
    void Click(const Ref<Button>& button) {
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->gameObject().ActiveInHierarchy()) << button->gameObject().Name() << " is not shown";
        ClickAt(button->gameObject().GetComponent<RectTransform>()->ScreenRect().Center());
    }
    // The whole string arrives in one frame, so the page has to take several keys at once and in
    // order, as with "b\b".
    void Type(const std::string& keys) {
        session.Frame([keys](World&, Input& input) { input.Type(keys); });
    }

    // True needs the object and all its parents active. False means hidden or not found at all, so
    // a mistyped path also passes an EXPECT_FALSE.
    bool Shown(const std::string& path) {
        GameObject* object = world().Find(path);
        return object && object->ActiveInHierarchy();
    }
    // Reads the text whether or not the object is shown. When there is none it returns a string
    // naming the path, so a comparison fails with a useful message instead of following a null
    // pointer.
    std::string TextOf(const std::string& path) {
        GameObject* object = world().Find(path);
        Text* text = object ? object->GetComponent<Text>() : nullptr;
        return text ? text->text : "<no text at " + path + ">";
    }
    // The path must name an object that has an Image; unlike TextOf, this has no fallback.
    Color ColorOf(const std::string& path) { return world().Find(path)->GetComponent<Image>()->color; }

    // ONLINE, QUICK MATCH, and the server's room and first game, this side to play.
    void IntoGame(FakeClient& client) {
        // Needs UseFake first, since the hello and the match come from the fake. The order is that
        // of a real search: ask, enter the room, then get the first state of the game.
        Click("Canvas/HomePage/OnlineButton");
        Click(Controls().onlineQuick);
        HelloEvent hello;
        hello.roomId = "room";
        hello.turnSeconds = 20;
        Emit(client, hello);
        Emit(client, MatchEvent{Match(MatchPhase::Playing, 0, {3, 2})});
    }

    TestSession session;
};

class NoServerTest : public OnlinePagesTest {
protected:
    NoServerTest() : OnlinePagesTest("") {}
};

// No UseFake here: the stage and the line come from the online play as the scene set it up.
TEST_F(NoServerTest, TheOnlinePageSaysWhyAndSoloStillStarts) {
    Click("Canvas/HomePage/OnlineButton");
    EXPECT_FALSE(Shown("Canvas/HomePage"));
    EXPECT_TRUE(Shown("Canvas/OnlinePage"));
    EXPECT_EQ(View().stage, OnlineStage::Off);
    // Checked first, because two empty strings would pass the comparison below.
    ASSERT_FALSE(View().line.empty());
    EXPECT_EQ(TextOf("Canvas/OnlinePage/Line"), View().line);

    // A search goes nowhere: the page stays, still saying why.
    Click(Controls().onlineQuick);
    EXPECT_TRUE(Shown("Canvas/OnlinePage"));
    EXPECT_FALSE(Shown("Canvas/OnlineWaitingPage"));
    EXPECT_EQ(TextOf("Canvas/OnlinePage/Line"), View().line);

    Click("Canvas/OnlinePage/BackButton");
    EXPECT_TRUE(Shown("Canvas/HomePage"));
    EXPECT_FALSE(Shown("Canvas/OnlinePage"));
    Click("Canvas/HomePage/SoloButton");
    EXPECT_TRUE(Shown("Canvas/GamePage"));
    EXPECT_EQ(GamePages::Of(world())->classic->mode, "solo");
    EXPECT_TRUE(Shown("Canvas/GamePage/RestartButton"));
    EXPECT_FALSE(Shown("Canvas/GamePage/OnlineHud"));
}

TEST_F(OnlinePagesTest, AQuickMatchWaitsThenPlaysUnderTheBand) {
    FakeClient& client = UseFake();
    Click("Canvas/HomePage/OnlineButton");
    Click(Controls().onlineQuick);
    EXPECT_EQ(client.quick, 1);
    EXPECT_TRUE(Shown("Canvas/OnlineWaitingPage/Finding"));
    EXPECT_FALSE(Shown("Canvas/OnlineWaitingPage/Room"));
    EXPECT_EQ(TextOf("Canvas/OnlineWaitingPage/Finding/FindingText"), "FINDING A PLAYER\u2026");
    EXPECT_FALSE(Shown("Canvas/OnlinePage"));

    HelloEvent hello;
    // The whole length of a turn, against which the clock's fill is measured further down.
    hello.turnSeconds = 20;
    Emit(client, hello);
    EXPECT_TRUE(Shown("Canvas/OnlineWaitingPage/Finding")) << "a quick match's room has no code to show";

    Emit(client, MatchEvent{Match(MatchPhase::Playing, 0, {3, 2})});
    ASSERT_EQ(View().stage, OnlineStage::Playing);
    EXPECT_FALSE(Shown("Canvas/OnlineWaitingPage"));
    EXPECT_TRUE(Shown("Canvas/GamePage"));
    EXPECT_EQ(GamePages::Of(world())->classic->mode, "online");
    const std::string hud = "Canvas/GamePage/OnlineHud/";
    // hud ends in a slash so that it can serve as a prefix; here it is looked up with the slash
    // still on.
    ASSERT_TRUE(Shown(hud));
    // The page's own RESTART and turn line have no place in a game the room runs.
    EXPECT_FALSE(Shown("Canvas/GamePage/RestartButton"));
    EXPECT_FALSE(Shown("Canvas/GamePage/TurnObject"));
    EXPECT_EQ(TextOf(hud + "MineLabel"), "YOU");
    EXPECT_EQ(TextOf(hud + "TheirsLabel"), "OPPONENT");
    EXPECT_EQ(TextOf(hud + "MineScore"), "3");
    EXPECT_EQ(TextOf(hud + "TheirsScore"), "2");
    EXPECT_EQ(ColorOf(hud + "MinePill"), style::kPrimary);
    EXPECT_EQ(ColorOf(hud + "TheirsPill"), style::kSecondary);
    // 12000 ms left of a 20 s turn fills 0.6 of the ring. The tolerance of 0.01 is 0.2 s of such a
    // turn.
    EXPECT_NEAR(world().Find(hud + "Clock")->GetComponent<Image>()->fillAmount, 12.0f / 20, 0.01f);
    EXPECT_EQ(TextOf(hud + "ClockSeconds"), "12");
    EXPECT_EQ(TextOf(hud + "LinkLine"), "");

    // Turn 1 is the opponent's: the two pills swap colours, and its score goes from 2 to 3.
    Emit(client, MatchEvent{Match(MatchPhase::Playing, 1, {3, 3})});
    EXPECT_EQ(ColorOf(hud + "MinePill"), style::kSecondary);
    EXPECT_EQ(ColorOf(hud + "TheirsPill"), style::kPrimary);
    EXPECT_EQ(TextOf(hud + "TheirsScore"), "3");

    // The connection: the opponent away with its seconds to come back, then this side coming back.
    Emit(client, WaitingEvent{1, 25});
    // Looks for the words and the number apart, so the rest of the line can be reworded without
    // breaking the test.
    EXPECT_NE(TextOf(hud + "LinkLine").find("waiting for the opponent"), std::string::npos);
    EXPECT_NE(TextOf(hud + "LinkLine").find("25"), std::string::npos);
    EXPECT_NE(ColorOf(hud + "LinkDot"), style::kGem);
    // The flag true means the client is still trying to come back, so the game stays up and the
    // link reads Reconnecting. With false the stage becomes Lost, as another test here checks.
    Emit(client, ConnectionLostEvent{"cut", true});
    EXPECT_EQ(View().link, OnlineLink::Reconnecting);
    EXPECT_NE(TextOf(hud + "LinkLine").find("coming back"), std::string::npos);
}

TEST_F(OnlinePagesTest, APrivateRoomShowsItsCodeAndCancelLeavesIt) {
    FakeClient& client = UseFake();
    Click("Canvas/HomePage/OnlineButton");
    Click(Controls().onlineCreate);
    EXPECT_EQ(client.create, 1);
    EXPECT_EQ(TextOf("Canvas/OnlineWaitingPage/Finding/FindingText"), "MAKING A ROOM\u2026");

    HelloEvent hello;
    // A hello with a code is what turns the waiting page from Finding to Room; the quick match's
    // hello has none and stays on Finding.
    hello.code = "KXMRTA";
    Emit(client, hello);
    ASSERT_EQ(View().stage, OnlineStage::Waiting);
    EXPECT_TRUE(Shown("Canvas/OnlineWaitingPage/Room"));
    EXPECT_FALSE(Shown("Canvas/OnlineWaitingPage/Finding"));
    EXPECT_EQ(TextOf("Canvas/OnlineWaitingPage/Room/Code"), "K X M R T A");

    Click(Controls().onlineCancel);
    EXPECT_EQ(client.leave, 1);
    EXPECT_EQ(View().stage, OnlineStage::Idle);
    EXPECT_FALSE(Shown("Canvas/OnlineWaitingPage"));
    EXPECT_TRUE(Shown("Canvas/OnlinePage")) << "CANCEL goes back to where the search began";
    EXPECT_FALSE(Shown("Canvas/HomePage"));
}

TEST(JoinCodeLetters, OnlyTheCodesLettersInEitherCase) {
    // A 0 on the right means the key is refused. Both cases of a letter give the capital.
    const std::pair<char, char> cases[] = {{'A', 'A'}, {'a', 'A'}, {'z', 'Z'}, {'k', 'K'}, {'I', 0}, {'l', 0},
                                           {'O', 0},   {'q', 0},   {'U', 0},   {'0', 0},   {'1', 0}, {' ', 0}};
    for (const auto& [key, letter] : cases) EXPECT_EQ(JoinCodePage::CodeLetter(key), letter) << "key '" << key << "'";
    // The 26 letters less I, L, O, Q and U.
    EXPECT_EQ(JoinCodePage::kLetters.size(), 21u);
}

TEST_F(OnlinePagesTest, TheKeypadAndTheKeyboardBuildTheCodeThatJoinJoins) {
    FakeClient& client = UseFake();
    Click("Canvas/HomePage/OnlineButton");
    Click(Controls().onlineJoin);
    ASSERT_TRUE(Shown("Canvas/JoinCodePage"));
    const std::string page = "Canvas/JoinCodePage/";
    Click(page + "KeyK");
    Click(page + "KeyX");
    Click(page + "KeyM");
    Click(page + "EraseKey");
    // K, X, M and one erase leave KX, so slot 1 holds X and slot 2 is empty again.
    EXPECT_EQ(TextOf(page + "Slot1"), "X");
    EXPECT_EQ(TextOf(page + "Slot2"), "_");
    // Lower case counts as capitals; I, L, O, Q, U, digits and other keys are no code's.
    Type("rt9l-a");
    // Of the six keys typed, r, t and a count, which makes KXRTA: five letters, the last in slot
    // 4.
    EXPECT_EQ(TextOf(page + "Slot4"), "A");

    // Five letters: JOIN says a code has six and asks nothing.
    Click(Controls().onlineCodeJoin);
    EXPECT_TRUE(client.joins.empty());
    EXPECT_EQ(TextOf(page + "Line"), JoinCodePage::kShort);
    Type("b\b");
    EXPECT_EQ(TextOf(page + "Slot5"), "_") << "backspace deletes";
    // W fills the sixth slot and q is refused, so the code is now KXRTAW.
    Type("wq");
    EXPECT_EQ(TextOf(page + "Slot5"), "W");
    Type("ZZ");
    EXPECT_EQ(TextOf(page + "Slot5"), "W") << "a seventh letter is not taken";

    Click(Controls().onlineCodeJoin);
    // Compares the whole list, which also proves that the earlier press with five letters sent
    // nothing.
    ASSERT_EQ(client.joins, std::vector<std::string>{"KXRTAW"});
    EXPECT_TRUE(Shown("Canvas/OnlineWaitingPage"));
    EXPECT_EQ(TextOf("Canvas/OnlineWaitingPage/Finding/FindingText"), "JOINING THE ROOM\u2026");

    // No such room: back on the code page, which keeps the code and says why; Enter asks again.
    Emit(client, OnlineErrorEvent{"there is no room with that code"});
    ASSERT_TRUE(Shown("Canvas/JoinCodePage"));
    EXPECT_EQ(TextOf(page + "Line"), "there is no room with that code");
    EXPECT_EQ(TextOf(page + "Slot0"), "K");
    Type("\r");
    EXPECT_EQ(client.joins.size(), 2u);
}

// One way for a game to end and what the popup must show for it. This side has seat 0, so winner 0
// is a win, 1 a loss and -1 a game without a winner.
struct EndCase {
    int winner;
    const char* reason;
    const char* title;
    bool rematch;  // offered
};
// GoogleTest finds this by its name and argument type, and prints a failing case as its title and
// reason rather than as raw bytes.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.title << " (" << c.reason << ")"; }

// OnlinePagesTest already derives from testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class GameEndTest : public OnlinePagesTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(GameEndTest, ThePopupSaysWhoWonAndWhy) {
    FakeClient& client = UseFake();
    IntoGame(client);
    Emit(client, MatchEvent{Over(GetParam().winner, GetParam().reason)});
    ASSERT_EQ(View().stage, OnlineStage::Over);
    const std::string popup = "Canvas/GamePage/OnlineOverPopup/";
    ASSERT_TRUE(Shown(popup));
    EXPECT_EQ(TextOf(popup + "Title"), GetParam().title);
    EXPECT_FALSE(View().line.empty());
    EXPECT_EQ(TextOf(popup + "Line"), View().line);
    EXPECT_EQ(Shown(popup + "RematchButton"), GetParam().rematch);
}

INSTANTIATE_TEST_SUITE_P(Ends, GameEndTest,
                         ::testing::Values(EndCase{0, "fell", "YOU WIN", true}, EndCase{1, "clock", "YOU LOSE", true},
                                           EndCase{-1, "shutdown", "NO WINNER", false}));

TEST_F(OnlinePagesTest, RematchWaitsForTheOpponentUntilItLeavesThenHomeLeavesTheRoom) {
    FakeClient& client = UseFake();
    IntoGame(client);
    Emit(client, MatchEvent{Over(1, "fell")});
    const std::string popup = "Canvas/GamePage/OnlineOverPopup/";
    ASSERT_TRUE(Shown(popup));

    Click(Controls().onlineRematch);
    EXPECT_EQ(client.rematch, 1);
    // The press by itself is just counted by the fake. The room's answer has to be played by hand:
    // seat 0 has asked, seat 1 has not.
    MatchState asked = Over(1, "fell");
    asked.rematch = {true, false};
    Emit(client, MatchEvent{asked});
    EXPECT_EQ(TextOf(popup + "Status"), "waiting for the opponent");
    EXPECT_FALSE(Shown(popup + "RematchButton"));

    // This side's request still stands in the state, yet the missing opponent decides the status
    // line, and the button stays hidden.
    asked.seats[1] = SeatPresence::Gone;
    Emit(client, MatchEvent{asked});
    EXPECT_EQ(TextOf(popup + "Status"), "opponent left");
    EXPECT_FALSE(Shown(popup + "RematchButton"));

    Click(Controls().onlineHome);
    EXPECT_EQ(client.leave, 1);
    // HOME goes all the way to the home page, unlike CANCEL on the waiting page, which returns to
    // the online page.
    EXPECT_TRUE(Shown("Canvas/HomePage"));
    EXPECT_FALSE(Shown("Canvas/GamePage"));
    EXPECT_FALSE(Shown("Canvas/OnlinePage"));
}

TEST_F(OnlinePagesTest, AConnectionLostForGoodShowsItsPopupWithHome) {
    FakeClient& client = UseFake();
    IntoGame(client);
    Emit(client, ConnectionLostEvent{"the server closed the connection", false});
    ASSERT_EQ(View().stage, OnlineStage::Lost);
    ASSERT_TRUE(Shown("Canvas/GamePage/ConnectionLostPopup"));
    EXPECT_EQ(TextOf("Canvas/GamePage/ConnectionLostPopup/Title"), "CONNECTION LOST");
    EXPECT_FALSE(Shown("Canvas/GamePage/OnlineOverPopup"));
    Click(Controls().onlineLostHome);
    EXPECT_TRUE(Shown("Canvas/HomePage"));
    EXPECT_FALSE(Shown("Canvas/GamePage/ConnectionLostPopup"));
}

TEST_F(OnlinePagesTest, TheGamesOwnHomeAsksWithTheGameRunningThenLeavesTheRoom) {
    FakeClient& client = UseFake();
    IntoGame(client);
    // At once: an online game left at its first turn is lost all the same.
    Click("Canvas/GamePage/HomeButton");
    ASSERT_TRUE(Shown("Canvas/GamePage/LeaveQuestion"));
    // The press on HOME merely opens the question; the room is left when LEAVE is pressed, which
    // the count of 1 below confirms.
    EXPECT_EQ(client.leave, 0);
    // The opponent's turn and the room's clock go on: so does this screen's game.
    EXPECT_EQ(world().timeScale, 1.0f);
    Click("Canvas/GamePage/LeaveQuestion/LeaveButton");
    EXPECT_EQ(client.leave, 1);
    EXPECT_EQ(View().stage, OnlineStage::Idle);
    EXPECT_TRUE(Shown("Canvas/HomePage"));

    // Solo uses the same GamePage, so this checks that nothing of the online game stays on it:
    // RESTART is back and the online band is gone.
    Click("Canvas/HomePage/SoloButton");
    EXPECT_EQ(GamePages::Of(world())->classic->mode, "solo");
    EXPECT_TRUE(Shown("Canvas/GamePage/RestartButton"));
    EXPECT_FALSE(Shown("Canvas/GamePage/OnlineHud"));
}

}  // namespace
}  // namespace st::test
