// The boards from the game's side: each game's recording from its own start handed out once,
// after the frame that ended it; the player's keys in the store (the id and token never in the
// debug log), and against a real server with a verifier: a built-in player's stack games (the
// run's first and one begun afresh) each sent at its end, verified and ranked, and the board page
// showing the player's place; a refused name
// shown as the server words it; no server at all said in one line while the game goes on.
#include <gtest/gtest.h>
#include <zlib.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <regex>
#include <thread>

#include "app/BoardCapture.h"
#include "app/BoardRecorder.h"
#include "app/GameSession.h"
#include "boards/BoardLink.h"
#include "boards/BoardPlayer.h"
#include "boards/Gzip.h"
#include "boards/LeaderboardPage.h"
#include "boards/NamePage.h"
#include "boards/ScoreSubmission.h"
#include "core/GameContext.h"
#include "runtime/PreferenceStore.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "support/BoardServer.h"
#include "support/ChildProcess.h"
#include "support/MemoryPreferenceStore.h"
#include "support/TempDir.h"

namespace st::test {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string ReadFile(const fs::path& file) {
    std::ifstream in(file);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

RunSettings Stack() {
    RunSettings s;
    s.seed = 7;
    s.start = "stack";
    return s;
}

LoggedFrame FrameAt(float x) {
    LoggedFrame f;
    f.dt = 1.0f / 60.0f;
    f.screen = {540, 960};
    f.input.pointer = {{PointerAction::Down, {x, 100.25f}}};
    return f;
}

TEST(BoardRecorderTest, EachGameBegunAfreshIsHandedOutOnceAfterItsFrameFromItsOwnStart) {
    BoardRecorder recorder(Stack());
    recorder.recording().Frame(FrameAt(1));
    std::string text = "none yet", why = "none yet";
    recorder.RequestWholeGame("infinite", [&](std::string t, std::string w) { text = t, why = w; });
    EXPECT_EQ(text, "");
    EXPECT_NE(why.find("did not begin on its own"), std::string::npos) << why;

    Runtime runtime(std::make_unique<MemoryPreferenceStore>());
    text = why = "";
    bool answered = false;
    recorder.RequestWholeGame("stack", [&](std::string t, std::string w) {
        answered = true;
        text = t, why = w;
    });
    EXPECT_FALSE(answered);  // the frame that ended the game is not recorded yet
    recorder.AfterFrame(runtime.world());
    ASSERT_TRUE(answered);
    EXPECT_EQ(why, "");
    EXPECT_EQ(text.substr(0, 26), "sticktower-input 1\nseed 7\n");
    EXPECT_NE(text.find("\nend 1 0\n"), std::string::npos) << text;

    recorder.RequestWholeGame("stack", [&](std::string t, std::string w) { text = t, why = w; });
    EXPECT_EQ(text, "");
    EXPECT_NE(why.find("only one game"), std::string::npos) << why;

    // The next game begins afresh: its recording starts over from its own settings.
    RunSettings next = Stack();
    next.seed = 12345678901234567890ull;
    next.start = "infinite";
    recorder.Begin(next);
    recorder.recording().Frame(FrameAt(2));
    recorder.recording().Frame(FrameAt(3));
    recorder.RequestWholeGame("infinite", [&](std::string t, std::string w) { text = t, why = w; });
    recorder.AfterFrame(runtime.world());
    EXPECT_EQ(why, "");
    EXPECT_EQ(text.rfind("sticktower-input 1\nseed 12345678901234567890\nstart infinite\n", 0), 0u) << text;
    EXPECT_NE(text.find("\nend 2 0\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(" 1 100.25"), std::string::npos) << "the last game's frames are gone";
}

TEST(GzipTest, PacksWhatGunzipGivesBackWhole) {
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "frame 0.016666668 540 960 down " + std::to_string(i % 97) + " 3\n";
    const std::string packed = Gzip(text);
    ASSERT_GE(packed.size(), 18u);
    EXPECT_EQ(packed.substr(0, 2), "\x1f\x8b");
    EXPECT_LT(packed.size(), text.size() / 10) << "a recording packs well";
    z_stream z{};
    ASSERT_EQ(inflateInit2(&z, 15 + 16), Z_OK);
    std::string out(text.size() + 16, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(packed.data()));
    z.avail_in = static_cast<uInt>(packed.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(inflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    inflateEnd(&z);
    EXPECT_EQ(out, text);
}

TEST(BoardPlayerTest, TheIdIsMadeOnceAndTheSecretsStayOutOfTheDebugLog) {
    TempDir dir;
    std::string id, again;
    {
        GameOptions options;
        options.headless = true;
        GameSession session(options, dir.Path());
        const GameContext::Scope current(session.context());
        BoardPlayer player(session.runtime().prefs());
        EXPECT_FALSE(player.Registered());
        id = player.Id();
        again = player.Id();
        player.Keep("Ann", "c2VjcmV0.the-token-signature");
        EXPECT_TRUE(player.Registered());
        EXPECT_EQ(player.Token(), "c2VjcmV0.the-token-signature");
        player.NewId();
        EXPECT_NE(player.Id(), id);
    }
    EXPECT_EQ(id, again);
    EXPECT_TRUE(std::regex_match(id, std::regex("[A-Za-z0-9_-]{22}"))) << id;
    const std::string log = ReadFile(dir.Path() / "debug.log");
    EXPECT_NE(log.find(BoardPlayer::kTokenKey), std::string::npos) << "the write is logged, not its value";
    EXPECT_NE(log.find("\"Ann\""), std::string::npos) << "the name is no secret";
    EXPECT_EQ(log.find("the-token-signature"), std::string::npos) << log;
    EXPECT_EQ(log.find(id), std::string::npos) << log;
}

TEST(BoardPlayerTest, ANameOfTheWrongFormIsToldWhy) {
    struct Case {
        const char* name;
        bool ok;
    } cases[] = {
        {"Ann", true},
        {"Ann B. 2_x-y", true},
        {"A23456789012345z", true},
        {"An", false},
        {"A234567890123456z", false},
        {"Ann!", false},
        {" Ann", false},
        {"Ann.", false},
        {"An  n", false},
        {"\xc3\xa9va", false},
    };
    for (const Case& c : cases) EXPECT_EQ(NameFormProblem(c.name).empty(), c.ok) << c.name;
}

// A run as the game's own loop makes it: the session, its input recorded in memory for the boards
// and its board games begun afresh.
struct BoardRun {
    explicit BoardRun(GameOptions o, const fs::path& dir) : options(std::move(o)) {
        capture = std::make_unique<BoardCapture>(options);
        SessionSystems systems;
        capture->Connect(systems);
        session = std::make_unique<GameSession>(options, dir, systems);
        const GameContext::Scope current(session->context());
        std::string why;
        EXPECT_TRUE(capture->Start(session->runtime().input(), why)) << why;
        session->SetInputFeed([this](World&, Input& input) { capture->Capture(input, nullptr); });
    }
    bool Frame() {
        if (!session->Frame(GameSession::kFixedDt)) return false;
        capture->EndFrame(GameSession::kFixedDt, *session);
        return true;
    }
    /// Frames, with wall time passing for the server, until `done` or `limit` of wall time.
    template <class F>
    bool FramesUntil(F done, std::chrono::seconds limit) {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            if (done()) return true;
            if (!Frame()) return done();
            std::this_thread::sleep_for(2ms);
        }
        return done();
    }
    // The scene's: a game begun afresh has new ones.
    BoardLink& Link() { return *session->runtime().world().Find("Boards")->GetComponent<BoardLink>(); }
    ScoreSubmission& Sender() { return *session->runtime().world().Find("Boards")->GetComponent<ScoreSubmission>(); }

    GameOptions options;
    std::unique_ptr<BoardCapture> capture;  // outlives the session, as in the game
    std::unique_ptr<GameSession> session;
};

GameOptions Options(const std::string& server, const std::string& start, bool bot) {
    GameOptions o;
    o.headless = true;
    o.start = start;
    o.bot = bot;
    o.games = bot ? 50 : 1;
    o.seed = 7;
    o.boardServer = server;
    return o;
}

// Types a name on the name page, as its keys do, and sends it; the page's line once it has answered.
std::string ChooseName(BoardRun& run, const std::string& name) {
    NamePage& page = *run.Link().names;
    page.Open({});
    for (char c : name) page.Type(c);
    page.Submit();
    run.FramesUntil([&] { return !page.gameObject().ActiveSelf() || page.Line->text.find("Asking") != 0; }, 20s);
    return page.gameObject().ActiveSelf() ? page.Line->text : "";
}

class BoardsServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        const char* self = std::getenv("ST_SELF");
        if (!self || !*self) GTEST_SKIP() << "ST_SELF names no game binary";
        server_ = std::make_unique<BoardServer>(self, BoardLink::BuildVersion());
        if (!server_->Why().empty()) GTEST_SKIP() << server_->Why();
    }
    std::unique_ptr<BoardServer> server_;
    TempDir dir_;
};

TEST_F(BoardsServerTest, ABuiltInPlayersStackGamesAreVerifiedRankedAndOnTheBoardPage) {
    const fs::path data = dir_.Path() / "player";
    fs::create_directories(data);
    {
        BoardRun home(Options(server_->Url(), "home", false), data);
        ASSERT_EQ(ChooseName(home, "Stacker 1"), "") << "the name page closes once the name is taken";
    }
    {
        // The first game opens the run; the second begins afresh after PLAY AGAIN. The player
        // reads each game's verdict before it plays on.
        GameOptions two = Options(server_->Url(), "stack", true);
        two.games = 2;
        BoardRun run(two, data);
        std::vector<std::string> lines;
        const auto watch = [&] {
            const std::string& line = run.Sender().Status();
            if (lines.empty() || lines.back() != line) lines.push_back(line);
            return run.session->GamesOver() == 2 && line.rfind("RANK #", 0) == 0;
        };
        ASSERT_TRUE(run.FramesUntil(watch, 90s)) << ::testing::PrintToString(lines) << "\n"
                                                 << server_->Log("verifier.log");
        // Each game's own scene says nothing until its end.
        const std::vector<std::string> each = {"", "sending\u2026", "verifying\u2026", "RANK #1 of all time"};
        std::vector<std::string> both = each;
        both.insert(both.end(), each.begin(), each.end());
        EXPECT_EQ(lines, both);
    }
    BoardRun home(Options(server_->Url(), "home", false), data);
    LeaderboardPage& board = *home.Link().board;
    board.Open("stack");
    ASSERT_TRUE(home.FramesUntil([&] { return board.Table().ok; }, 20s)) << board.Line->text;
    ASSERT_EQ(board.Table().entries.size(), 1u);
    EXPECT_EQ(board.Table().entries[0].name, "Stacker 1");
    EXPECT_TRUE(board.Table().entries[0].me);
    EXPECT_EQ(board.Table().myRank, 1);
    EXPECT_EQ(board.Names[0]->text, "Stacker 1");
    EXPECT_EQ(board.Me->text.rfind("YOU: #1", 0), 0u) << board.Me->text;
}

TEST_F(BoardsServerTest, ARefusedOrTakenNameIsShownAsTheServerSaysIt) {
    fs::create_directories(dir_.Path() / "a");
    fs::create_directories(dir_.Path() / "b");
    BoardRun first(Options(server_->Url(), "home", false), dir_.Path() / "a");
    const std::string refused = ChooseName(first, "TheAdmin");
    EXPECT_NE(refused, "");
    EXPECT_EQ(refused.find("Asking"), std::string::npos) << refused;
    EXPECT_FALSE(BoardPlayer(first.session->runtime().prefs()).Registered());
    EXPECT_EQ(ChooseName(first, "Ann"), "");

    BoardRun second(Options(server_->Url(), "home", false), dir_.Path() / "b");
    const std::string taken = ChooseName(second, "ann");  // folds as Ann's
    EXPECT_NE(taken, "");
    EXPECT_NE(taken, refused);
    EXPECT_FALSE(BoardPlayer(second.session->runtime().prefs()).Registered());
}

TEST(BoardsOfflineTest, NoServerIsSaidInOneLineAndTheGameGoesOn) {
    TempDir dir;
    const std::string url = "http://127.0.0.1:" + std::to_string(FreeLoopbackPort());  // nothing listens
    BoardRun run(Options(url, "stack", true), dir.Path());
    {
        const GameContext::Scope current(run.session->context());
        BoardPlayer(run.session->runtime().prefs()).Keep("Ann", "QQ.not-a-real-token");
    }
    LeaderboardPage& board = *run.Link().board;
    board.Open("stack");
    ASSERT_TRUE(run.FramesUntil([&] { return board.Line->text.rfind("Cannot", 0) == 0; }, 20s)) << board.Line->text;
    EXPECT_EQ(board.Line->text, "Cannot reach the boards at " + url);
    board.Close();

    ScoreSubmission& sender = run.Sender();
    ASSERT_TRUE(run.FramesUntil([&] { return sender.Status().rfind("Cannot", 0) == 0; }, 60s)) << sender.Status();
    EXPECT_EQ(sender.Status(), "Cannot reach the boards at " + url);
    const int over = run.session->Report().gamesOver;
    EXPECT_GE(over, 1);
    ASSERT_TRUE(run.FramesUntil([&] { return run.session->Report().gamesOver > over; }, 60s))
        << "the built-in player goes on to another game";
}

}  // namespace
}  // namespace st::test
