// The desktop online client against the real server of server/ (Redis and its processes started
// here on loopback ports): matchmaking across processes, a scripted game, a private room, refusals,
// a cut connection taken back, a killed server, no server at all, and a server that misbehaves.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <variant>

#include "online/LwsOnlineClient.h"
#include "online/PoseHash.h"
#include "runtime/MainThreadQueue.h"
#include "support/ChildProcess.h"
#include "support/OnlineServer.h"
#include "support/TcpRelay.h"
#include "support/TempDir.h"

namespace st {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using test::OnlineServer;
using test::OnlineServerOptions;

// The count covers sixteen rows of three. Seated compares it with what the server's hello says, so
// both sides must agree on the size of the tower.
constexpr int kSticks = 48;

// The classic tower's rows of three, crossed, as flat poses.
std::vector<float> TowerPoses() {
    std::vector<float> poses;
    for (int i = 0; i < kSticks; ++i) {
        // Slots run from -1 to 1 around the tower's axis: stick 5 gives row 1 and slot 5 % 3 - 1 =
        // 1.
        const int row = i / 3, slot = i % 3 - 1;
        const double yaw = (row % 2 == 0 ? 45.0 : -45.0) * M_PI / 180.0;
        // Even rows spread along the diagonal (0.7, 0.7) and odd rows along (-0.7, 0.7), which is
        // what crosses them. Stick 5 therefore lands at x = -0.7, z = 0.7.
        const double x = (row % 2 == 0 ? slot : -slot) * 0.7, z = slot * 0.7;
        // Each stick takes seven floats: its position, then a rotation about y as x, y, z, w. A
        // row's height is that of its middle, so row 0 sits at 0.375, and the whole tower comes to
        // 48 * 7 = 336 floats.
        for (double v : {x, (row + 0.5) * 0.75, z, 0.0, std::sin(yaw / 2), 0.0, std::cos(yaw / 2)})
            poses.push_back(static_cast<float>(v));
    }
    return poses;
}

// One player: its client and every event it got, in order. All players of a test share the
// test thread's queue, which Await drains.
class Player {
public:
    // The parsed address is dereferenced unchecked, so the url has to be a valid one. The listener
    // captures this, so a Player must stay where it was built: the tests keep it as a local or
    // behind a unique_ptr.
    Player(MainThreadQueue& queue, const std::string& url, OnlineTimeouts timeouts = {})
        : queue_(queue), client_(queue, *ParseServerUrl(url), timeouts) {
        client_.SetListener([this](const OnlineEvent& e) { events_.push_back(e); });
    }
    // The arrow reaches the client, the dot reaches the record of events: a->Take(5) sends,
    // a.Await<TurnEvent>() looks at what came.
    OnlineClient* operator->() { return &client_; }
    // The index the next event will get. Taken before an action and handed to Await as `since`, it
    // keeps an older event of the same type from answering for the new one.
    std::size_t Mark() const { return events_.size(); }

    /// The first event of type T from `since` on for which `test` holds, waiting at most `limit`.
    template <class T>
    std::optional<T> Await(std::function<bool(const T&)> test = nullptr, std::chrono::milliseconds limit = 5s,
                           std::size_t since = 0) {
        // Events already recorded are looked at before the queue is drained, so an event that
        // arrived while another player was awaited is found at once. It stays in the list, and a
        // second call with the same arguments returns it again.
        const auto by = Clock::now() + limit;
        for (;;) {
            for (std::size_t i = since; i < events_.size(); ++i)
                if (const T* e = std::get_if<T>(&events_[i]); e && (!test || test(*e))) return *e;
            // The deadline is tested after the scan, so whatever the last drain brought in is
            // still looked at before giving up.
            if (Clock::now() > by) return std::nullopt;
            // This runs the listeners of all players on this queue, so waiting for one player also
            // fills the other's list.
            queue_.Drain();
            std::this_thread::sleep_for(2ms);
        }
    }
    template <class T>
    int Count() const {
        int n = 0;
        for (const auto& e : events_) n += std::holds_alternative<T>(e);
        return n;
    }
    // Made for failure messages: each event is shown by its index in the OnlineEvent variant, and
    // errors and lost connections add their text.
    std::string Seen() const {
        std::string s;
        for (const auto& e : events_) {
            s += std::to_string(e.index()) + " ";
            if (const auto* error = std::get_if<OnlineErrorEvent>(&e)) s += "(" + error->line + ") ";
            if (const auto* lost = std::get_if<ConnectionLostEvent>(&e)) s += "(" + lost->line + ") ";
        }
        return s;
    }

private:
    // Held by reference, so the queue has to outlive the player.
    MainThreadQueue& queue_;
    LwsOnlineClient client_;
    std::vector<OnlineEvent> events_;
};

// Drains for a fixed time without looking for anything, for a test that expects silence and so has
// no event to wait for.
void Pump(MainThreadQueue& queue, std::chrono::milliseconds d) {
    const auto by = Clock::now() + d;
    while (Clock::now() < by) queue.Drain(), std::this_thread::sleep_for(2ms);
}

// Both players have their hello and the first game's match; returns the state.
MatchState Seated(Player& a, Player& b) {
    // Await searches from the first event here, so this fits only a first game; after a comeback
    // it would return the old hello. Failures are reported with EXPECT and an early return because
    // gtest's ASSERT macros need a function that returns void.
    const auto ha = a.Await<HelloEvent>(), hb = b.Await<HelloEvent>();
    EXPECT_TRUE(ha && hb) << a.Seen() << "/" << b.Seen();
    if (!ha || !hb) return {};
    EXPECT_EQ(ha->roomId, hb->roomId);
    EXPECT_NE(ha->seat, hb->seat);
    EXPECT_EQ(ha->sticks, kSticks);
    // The player who came first may already hold a match in the Waiting phase, so the phase has to
    // be part of the test.
    const auto playing = [](const MatchEvent& m) { return m.state.phase == MatchPhase::Playing; };
    const auto ma = a.Await<MatchEvent>(playing), mb = b.Await<MatchEvent>(playing);
    EXPECT_TRUE(ma && mb);
    if (!ma || !mb) return {};
    EXPECT_EQ(ma->state.seed, mb->state.seed);
    return ma->state;
}

// Dereferences the result directly, so call it only once the player's hello is known to have come,
// as it is after Seated succeeds.
int SeatOf(Player& p) { return p.Await<HelloEvent>()->seat; }

// One turn that lands `stick` on top: the watcher sees the take, the moves and the tower.
void PlayTurn(Player& active, Player& watcher, int stick, int turnNumber, const std::vector<float>& poses) {
    // Taken before the first message goes out, so that takes and moves of earlier turns, which
    // reuse sequence numbers 1 to 3, cannot match below.
    const std::size_t since = watcher.Mark();
    active->Take(stick);
    // The three moves put x at 0.1, 0.2 and 0.3. Only the last is awaited, and its x of 0.3 shows
    // that the pose belongs to that sequence number.
    for (std::uint32_t seq = 1; seq <= 3; ++seq)
        active->Move(stick, {0.1f * static_cast<float>(seq), 5, 0, 0, 0, 0, 1}, seq);
    // The last field says whether the tower fell. A fall is sent with stick -1 and true instead.
    active->EndTurn({stick, poses, false});
    EXPECT_TRUE(watcher.Await<TakeEvent>([&](const TakeEvent& t) { return t.stick == stick; }, 5s, since));
    const auto move = watcher.Await<MoveEvent>([](const MoveEvent& m) { return m.seq == 3; }, 5s, since);
    // An ASSERT in here leaves only this helper: the calling test carries on with its next line.
    ASSERT_TRUE(move);
    EXPECT_FLOAT_EQ(move->pose[0], 0.3f);
    const auto turn = watcher.Await<TurnEvent>([&](const TurnEvent& t) { return t.turn == turnNumber; }, 5s, since);
    ASSERT_TRUE(turn) << watcher.Seen();
    EXPECT_EQ(turn->stick, stick);
    // The floats are compared exactly, so the poses have to cross the network without any
    // rounding.
    EXPECT_EQ(turn->poses, poses);
    EXPECT_EQ(turn->hash, PoseHash(poses));
}

class OnlinePlayTest : public ::testing::Test {
protected:
    // One server serves the whole suite, so tests share its state and each has to leave no search
    // or room that a later quick match could fall into.
    static void SetUpTestSuite() { server_ = new OnlineServer(); }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
    }
    void SetUp() override {
        // A non-empty reason means that the server could not be started. Skipping in SetUp keeps
        // the test body from running against it.
        if (!server_->Why().empty()) GTEST_SKIP() << server_->Why();
    }
    static OnlineServer* server_;
    // A fixture member outlives the players, which are locals of the test bodies and refer to it.
    MainThreadQueue queue_;
};
OnlineServer* OnlinePlayTest::server_ = nullptr;

TEST_F(OnlinePlayTest, QuickMatchAcrossProcessesPlaysAGameToItsEndAndARematch) {
    // The two players enter through different server processes, so being paired at all needs the
    // processes to share what they know.
    Player a(queue_, server_->Url(0)), b(queue_, server_->Url(1));
    a->QuickMatch();
    ASSERT_TRUE(a.Await<MatchEvent>([](const MatchEvent& m) { return m.state.phase == MatchPhase::Waiting; }))
        << "the first player waits in a room of its own: " << a.Seen();
    EXPECT_EQ(a->Status(), OnlineStatus::InRoom);
    b->QuickMatch();
    MatchState state = Seated(a, b);
    ASSERT_EQ(state.turnNumber, 1);
    const int seatA = SeatOf(a);
    const auto poses = TowerPoses();

    for (int turn = 1; turn <= 3; ++turn) {
        // The server decides who begins, so the roles are worked out from the state in every round
        // instead of being fixed.
        const bool aPlays = state.turn == seatA;
        Player& active = aPlays ? a : b;
        Player& watcher = aPlays ? b : a;
        const int seat = state.turn;
        // Turns 1 to 3 land sticks 4, 5 and 6, a different one each time.
        PlayTurn(active, watcher, 3 + turn, turn, poses);
        const auto next = [&](const MatchEvent& m) { return m.state.turnNumber == turn + 1; };
        const auto seen = watcher.Await<MatchEvent>(next), own = active.Await<MatchEvent>(next);
        ASSERT_TRUE(seen && own);
        EXPECT_EQ(seen->state.turn, 1 - seat) << "the turn passes";
        EXPECT_EQ(seen->state.score[seat], state.score[seat] + 1);
        EXPECT_EQ(own->state.score, seen->state.score);
        // The new state picks the next round's active player and is the base for its score check.
        state = seen->state;
    }

    // The side to play takes a stick and the tower falls: it loses.
    Player& loser = state.turn == seatA ? a : b;
    const int losingSeat = state.turn;
    loser->Take(10);
    // No stick was landed, hence -1; the true is what reports the fall.
    loser->EndTurn({-1, poses, true});
    const auto over = [](const MatchEvent& m) { return m.state.phase == MatchPhase::Over; };
    const auto endA = a.Await<MatchEvent>(over), endB = b.Await<MatchEvent>(over);
    ASSERT_TRUE(endA && endB) << a.Seen();
    EXPECT_EQ(endA->state.winner, 1 - losingSeat);
    EXPECT_EQ(endA->state.reason, "fell");
    EXPECT_EQ(endB->state.wins, endA->state.wins);
    EXPECT_EQ(endA->state.wins[1 - losingSeat], 1);

    a->Rematch();
    b->Rematch();
    // The game number is needed: the first game's Playing events are still in the list and Await
    // starts from its beginning.
    const auto again = [](const MatchEvent& m) { return m.state.game == 2 && m.state.phase == MatchPhase::Playing; };
    const auto rematch = a.Await<MatchEvent>(again);
    ASSERT_TRUE(rematch && b.Await<MatchEvent>(again));
    EXPECT_EQ(rematch->state.score, (std::array<int, 2>{0, 0}));
    EXPECT_EQ(rematch->state.wins[1 - losingSeat], 1) << "wins are kept";
    // Counted over both games, so a refusal anywhere in the script fails the test even if play
    // went on.
    EXPECT_EQ(a.Count<RefusedEvent>() + b.Count<RefusedEvent>(), 0);
    a->Leave();
    b->Leave();
}

TEST_F(OnlinePlayTest, PrivateRoomByCodeRefusesWhatIsOutOfTurn) {
    Player host(queue_, server_->Url(0)), guest(queue_, server_->Url(1)), late(queue_, server_->Url(0));
    late->JoinRoom("ABC");
    const auto malformed = late.Await<OnlineErrorEvent>(nullptr, 1s);
    ASSERT_TRUE(malformed);
    EXPECT_EQ(malformed->line, "a room's code is six letters");
    late->JoinRoom("zzzzzz");
    // The mark skips the error for the malformed code, which would otherwise be returned again
    // here.
    const auto missing = late.Await<OnlineErrorEvent>(nullptr, 5s, late.Mark());
    ASSERT_TRUE(missing);
    EXPECT_EQ(missing->line, "no room has that code");

    host->CreateRoom();
    const auto hello = host.Await<HelloEvent>();
    ASSERT_TRUE(hello);
    ASSERT_TRUE(RoomCodeFromTyped(hello->code)) << hello->code;
    EXPECT_EQ(hello->roomId, hello->code);
    // The code is typed as a person might: \"ABCDEF\" would become \"abc def\". Lower case and the
    // space must both be accepted, and the guest's process is not the one the host used.
    std::string typed = hello->code;
    for (char& c : typed) c = static_cast<char>(std::tolower(c));
    guest->JoinRoom(typed.substr(0, 3) + " " + typed.substr(3));
    const MatchState state = Seated(host, guest);

    // The seat not to play may do nothing yet.
    Player& idle = state.turn == SeatOf(host) ? guest : host;
    // Seated has returned, so the game is in play and the refusal can only be about whose turn it
    // is.
    idle->Take(5);
    const auto refused = idle.Await<RefusedEvent>();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->code, "not-your-turn");
    EXPECT_EQ(refused->type, "take");

    // Two errors already stand in this player's list, so the third has to be looked for from here
    // on.
    const std::size_t since = late.Mark();
    late->JoinRoom(hello->code);
    const auto full = late.Await<OnlineErrorEvent>(nullptr, 5s, since);
    ASSERT_TRUE(full);
    EXPECT_EQ(full->line, "that room is full or its game has begun");
}

TEST_F(OnlinePlayTest, LeavingCancelsASearchAndNothingFollows) {
    Player a(queue_, server_->Url(0));
    a->QuickMatch();
    a->Leave();
    // The status changes within the call to Leave, before the queue is drained.
    EXPECT_EQ(a->Status(), OnlineStatus::Idle);
    // Gives a late answer to the cancelled search time to arrive, so that the empty list below
    // means something.
    Pump(queue_, 1500ms);
    EXPECT_EQ(a.Mark(), 0u) << a.Seen();
}

// A relay stands between the players and the process, so that one player's socket can be cut or
// go quiet. Both are seated and one turn is played.
class OnlineReconnectTest : public ::testing::Test {
protected:
    void SetUp() override {
        OnlineServerOptions options;
        options.processes = 1;
        options.ports = {port_};
        // The server itself listens on port_, while the port it makes public for process 0 is the
        // relay's.
        options.publicPorts = {{0, relay_.Port()}};
        server_ = std::make_unique<OnlineServer>(options);
        if (!server_->Why().empty()) GTEST_SKIP() << server_->Why();
        a_ = std::make_unique<Player>(queue_, server_->Url(0));
        b_ = std::make_unique<Player>(queue_, server_->Url(0));
        (*a_)->QuickMatch();
        // Waiting for a's hello before b starts makes a's socket the relay's number 0, which
        // Cut(0) and Freeze(0) in the tests depend on.
        ASSERT_TRUE(a_->Await<HelloEvent>());
        (*b_)->QuickMatch();
        const MatchState state = Seated(*a_, *b_);
        seatA_ = SeatOf(*a_);
        if (state.turn == seatA_)
            PlayTurn(*a_, *b_, 4, 1, poses_);
        else
            PlayTurn(*b_, *a_, 4, 1, poses_);
        // From here turn 1 is settled for a as well, so there is a last tower to hand back, and
        // turn 2 is the one that must survive the loss.
        ASSERT_TRUE(a_->Await<MatchEvent>([](const MatchEvent& m) { return m.state.turnNumber == 2; }));
    }

    // After a's connection was lost: b waits, a takes its seat back and the game goes on.
    void ExpectComeback(std::size_t markA, std::size_t markB, Clock::time_point lostAt) {
        // The marks must be taken before the connection is broken, and lostSeenAt_ must be set
        // before the call, since it is dereferenced below.
        const auto lost = a_->Await<ConnectionLostEvent>(nullptr, 15s, markA);
        ASSERT_TRUE(lost);
        EXPECT_TRUE(lost->comingBack);
        EXPECT_EQ(lost->line, "connection lost");
        const auto waiting = b_->Await<WaitingEvent>(nullptr, 15s, markB);
        ASSERT_TRUE(waiting) << b_->Seen();
        EXPECT_EQ(waiting->seat, seatA_);
        EXPECT_GT(waiting->seconds, 10);
        EXPECT_LE(waiting->seconds, 30);

        // Searching from the mark passes over the hello of the first seating.
        const auto back = a_->Await<HelloEvent>(nullptr, 30s, markA);
        ASSERT_TRUE(back) << a_->Seen();
        std::printf("lost after %.2f s, back after %.2f s\n",
                    std::chrono::duration<double>(*lostSeenAt_ - lostAt).count(),
                    std::chrono::duration<double>(Clock::now() - lostAt).count());
        EXPECT_EQ(back->seat, seatA_);
        ASSERT_TRUE(back->tower) << "the last turn's tower comes with the hello";
        EXPECT_EQ(back->tower->poses, poses_);
        const auto present = [](const MatchEvent& m) {
            return m.state.seats[0] == SeatPresence::Present && m.state.seats[1] == SeatPresence::Present;
        };
        const auto seen = b_->Await<MatchEvent>(present, 5s, markB);
        ASSERT_TRUE(seen);
        EXPECT_EQ(seen->state.phase, MatchPhase::Playing);
        // Losing the connection costs no turn: turn 2 is still the one to be played.
        EXPECT_EQ(seen->state.turnNumber, 2);
        EXPECT_EQ((*a_)->Status(), OnlineStatus::InRoom);
        if (seen->state.turn == seatA_)
            PlayTurn(*a_, *b_, 5, 2, poses_);
        else
            PlayTurn(*b_, *a_, 5, 2, poses_);
    }

    const int port_ = test::FreeLoopbackPort();
    // Built from port_, so it has to be declared after it. Members are destroyed in reverse order,
    // so the players go first, then the queue, the server and the relay.
    test::TcpRelay relay_{port_};
    std::unique_ptr<OnlineServer> server_;
    MainThreadQueue queue_;
    std::unique_ptr<Player> a_, b_;
    int seatA_ = 0;
    const std::vector<float> poses_ = TowerPoses();
    std::optional<Clock::time_point> lostSeenAt_;
};

TEST_F(OnlineReconnectTest, ACutConnectionTakesItsSeatBackWhileTheOtherWaits) {
    const std::size_t markA = a_->Mark(), markB = b_->Mark();
    const auto cut = Clock::now();
    relay_.Cut(0);  // a's socket: it connected first
    ASSERT_TRUE(a_->Await<ConnectionLostEvent>(nullptr, 5s, markA)) << "a cut is seen at once";
    lostSeenAt_ = Clock::now();
    ExpectComeback(markA, markB, cut);
    // Two sockets from the seating and one from a's return; more would mean that the client needed
    // further attempts or that b had been disturbed.
    EXPECT_EQ(relay_.Connections(), 3);
}

// Nothing closes the socket: the client's pings go unanswered and it counts the connection lost.
TEST_F(OnlineReconnectTest, AQuietNetworkIsALostConnectionTakenBackToo) {
    const std::size_t markA = a_->Mark(), markB = b_->Mark();
    const auto quiet = Clock::now();
    relay_.Freeze(0);
    ASSERT_TRUE(a_->Await<ConnectionLostEvent>(nullptr, 15s, markA)) << a_->Seen();
    lostSeenAt_ = Clock::now();
    // The wait above allows 15 s, so a detection that is merely too slow fails here and not as a
    // missing event.
    EXPECT_LT(*lostSeenAt_ - quiet, 12s);
    ExpectComeback(markA, markB, quiet);
}

TEST(OnlineFaultTest, AKilledServerIsAConnectionLostWithinSeconds) {
    OnlineServerOptions options;
    options.processes = 1;
    // Shortens the time a seat is kept, which is also the 3 s named in the client's final message.
    options.env = {{"ST_RECONNECT_SECONDS", "3"}};
    OnlineServer server(options);
    if (!server.Why().empty()) GTEST_SKIP() << server.Why();
    MainThreadQueue queue;
    Player a(queue, server.Url(0)), b(queue, server.Url(0));
    a->QuickMatch();
    ASSERT_TRUE(a.Await<HelloEvent>());
    b->QuickMatch();
    Seated(a, b);

    const auto killed = Clock::now();
    server.KillProcess(0);
    for (Player* p : {&a, &b}) {
        const auto lost = p->Await<ConnectionLostEvent>(nullptr, 5s);
        ASSERT_TRUE(lost) << p->Seen();
        EXPECT_EQ(lost->line, "connection lost");
    }
    std::printf("connection lost %.0f ms after the kill\n",
                std::chrono::duration<double, std::milli>(Clock::now() - killed).count());
    // Nobody answers within the seat's 3 s: the client gives up by itself.
    const auto over = a.Await<ConnectionLostEvent>([](const ConnectionLostEvent& e) { return !e.comingBack; }, 8s);
    ASSERT_TRUE(over) << a.Seen();
    EXPECT_EQ(over->line, "connection lost: could not come back within 3 s");
    EXPECT_EQ(a->Status(), OnlineStatus::Idle);
}

// A server that drains says so, lets the game run for its drain time, then ends it.
TEST(OnlineFaultTest, AServerGoingDownSaysSoAndEndsTheRoom) {
    OnlineServerOptions options;
    options.processes = 1;
    options.env = {{"ST_DRAIN_SECONDS", "1"}};
    OnlineServer server(options);
    if (!server.Why().empty()) GTEST_SKIP() << server.Why();
    MainThreadQueue queue;
    Player a(queue, server.Url(0)), b(queue, server.Url(0));
    a->QuickMatch();
    ASSERT_TRUE(a.Await<HelloEvent>());
    b->QuickMatch();
    Seated(a, b);

    // Unlike the kill in the test before, this stop lets the process speak to its players first.
    server.StopProcess(0);
    for (Player* p : {&a, &b}) {
        const auto shutdown = p->Await<ShutdownEvent>();
        ASSERT_TRUE(shutdown) << p->Seen();
        EXPECT_LE(shutdown->seconds, 1);
        const auto over = p->Await<MatchEvent>([](const MatchEvent& m) { return m.state.phase == MatchPhase::Over; });
        ASSERT_TRUE(over) << p->Seen();
        EXPECT_EQ(over->state.reason, "shutdown");
        // Nobody wins a game that the server ended.
        EXPECT_EQ(over->state.winner, -1);
        const auto lost = p->Await<ConnectionLostEvent>();
        ASSERT_TRUE(lost) << p->Seen();
        EXPECT_EQ(lost->line, "the server went down");
        // A loss that was announced is final, so the client does not try to take the seat back.
        EXPECT_FALSE(lost->comingBack);
        EXPECT_EQ((*p)->Status(), OnlineStatus::Idle);
    }
}

TEST(OnlineFaultTest, NoServerIsAClearErrorInBoundedTime) {
    // A port nobody listens on, and a listener that never answers.
    const int closed = test::FreeLoopbackPort();
    // Nothing ever accepts on this socket. The kernel still completes the connection from the
    // backlog, so the client gets through and then waits for a reply, and only its own timeout can
    // end that.
    const int silent = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t n = sizeof addr;
    ASSERT_EQ(bind(silent, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    ASSERT_EQ(listen(silent, 4), 0);
    // The address was bound with port 0, which lets the system choose a free port; this reads back
    // which one.
    getsockname(silent, reinterpret_cast<sockaddr*>(&addr), &n);
    const int silentPort = ntohs(addr.sin_port);

    MainThreadQueue queue;
    OnlineTimeouts quick;
    // The silent listener is given up after 1.5 s, well within the 4 s its case allows. The closed
    // port is refused by the system and needs no timeout.
    quick.requestMs = 1500;
    const struct {
        int port;
        std::chrono::milliseconds within;
    } cases[] = {{closed, 2s}, {silentPort, 4s}};
    for (const auto& c : cases) {
        Player p(queue, "http://127.0.0.1:" + std::to_string(c.port), quick);
        const auto start = Clock::now();
        p->QuickMatch();
        const auto error = p.Await<OnlineErrorEvent>(nullptr, c.within);
        ASSERT_TRUE(error) << c.port;
        // rfind with position 0 matches only at the start, so this is a prefix test; what stands
        // in the brackets may differ from case to case.
        EXPECT_EQ(error->line.rfind("cannot reach the server at 127.0.0.1:" + std::to_string(c.port) + " (", 0), 0u)
            << error->line;
        EXPECT_EQ(p->Status(), OnlineStatus::Idle);
        std::printf("no server at port %d: \"%s\" after %.0f ms\n", c.port, error->line.c_str(),
                    std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    close(silent);
}

// Everything the room sends that is not what it should be is dropped; the client keeps what is,
// and a frame over its cap ends the connection.
TEST(OnlineFaultTest, AHostileRoomCannotFoolOrCrashTheClient) {
    const std::string node = test::FindOnPath("node");
    if (node.empty() || !std::filesystem::exists(OnlineServer::ServerDir() / "node_modules" / "ws"))
        GTEST_SKIP() << "node or the server's npm packages are missing";
    const int port = test::FreeLoopbackPort();
    test::TempDir dir("sticktower-hostile");
    // The script is found beside this source file through __FILE__, so the source tree has to be
    // present where the test runs.
    test::ChildProcess room(
        {node, (std::filesystem::path(__FILE__).parent_path() / "support" / "hostile_room.mjs").string(),
         std::to_string(port)},
        {}, dir.Path() / "room.log");
    // The process needs a moment before it listens; connecting earlier would give an error event
    // and no room.
    ASSERT_TRUE(test::Eventually([&] { return test::PortAnswers(port); }, 10s));

    MainThreadQueue queue;
    Player p(queue, "http://127.0.0.1:" + std::to_string(port));
    p->QuickMatch();
    const auto lost = p.Await<ConnectionLostEvent>(nullptr, 10s);
    ASSERT_TRUE(lost) << p.Seen();
    EXPECT_FALSE(lost->comingBack) << "no game had begun";
    // Exactly the hello, the take and the loss got through. Anything else the room sent would show
    // up here as a fourth event.
    ASSERT_EQ(p.Mark(), 3u) << p.Seen();
    const auto hello = p.Await<HelloEvent>();
    ASSERT_TRUE(hello);
    EXPECT_EQ(hello->sticks, 3) << "the hello of 10^9 sticks was dropped";
    const auto take = p.Await<TakeEvent>();
    ASSERT_TRUE(take);
    EXPECT_EQ(take->stick, 1) << "stick 99 was dropped";
    EXPECT_EQ(p.Count<TurnEvent>(), 0) << "the turn with a wrong hash was dropped";
}

}  // namespace
}  // namespace st
