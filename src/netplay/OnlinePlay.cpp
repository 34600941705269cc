/*
 * Drives an online game between the menus, the client and the classic page. A search makes the
 * client if there is none; the client's events then come to Handle, which updates view_ for the
 * pages to read and passes turn events to turns_. Hello gives the seat and the room, and match
 * states start and end games. turns_ is made with the first game, kept through rematches and a
 * reconnection, and dropped on a new search, on leaving or on failure. It is built on *client_, so
 * it is reset before the client goes.
 */
#include "netplay/OnlinePlay.h"

#include <chrono>

#include "classic/GamePage.h"
#include "menus/HomePage.h"
#include "netplay/OnlineTurns.h"
#include "online/OnlineClient.h"
#include "online/OnlineClientFactory.h"
#include "runtime/Debug.h"
#include "runtime/World.h"

namespace st {

namespace {

// A steady clock does not jump when the system time is set; its value means something only as a
// difference, here from started_.
double WallSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

// A reason not listed gives an empty line. With "clock", the winner reads that the opponent's time
// ran out, the loser that their own did.
std::string EndLine(const std::string& reason, bool iWon) {
    if (reason == "fell") return iWon ? "the tower fell on the opponent's turn" : "the tower fell on your turn";
    if (reason == "clock") return iWon ? "the opponent's time ran out" : "your time ran out";
    if (reason == "left") return iWon ? "the opponent left" : "you left the game";
    if (reason == "shutdown") return "the server went down before the end";
    return {};
}

const char* StageName(OnlineStage stage) {
    switch (stage) {
        case OnlineStage::Off: return "Off";
        case OnlineStage::Idle: return "Idle";
        case OnlineStage::Searching: return "Searching";
        case OnlineStage::Waiting: return "Waiting";
        case OnlineStage::Playing: return "Playing";
        case OnlineStage::Over: return "Over";
        case OnlineStage::Lost: return "Lost";
        case OnlineStage::Failed: return "Failed";
    }
    return "";
}

}  // namespace

OnlinePlay::OnlinePlay() : started_(WallSeconds()) { view_.stage = OnlineStage::Off; }
// The copy counts its record's time from its own making. The stage must be Off before SetServer,
// which moves to Idle only from there.
OnlinePlay::OnlinePlay(const OnlinePlay& other)
    : ComponentT(other),
      Game(other.Game),
      HomePage(other.HomePage),
      OnlinePage(other.OnlinePage),
      started_(WallSeconds()) {
    view_.stage = OnlineStage::Off;
    SetServer(other.server_);
}
// Defined here because the unique_ptr members need the complete OnlineClient and OnlineTurns,
// which the header only declares.
OnlinePlay::~OnlinePlay() = default;

void OnlinePlay::SetServer(std::string url) {
    server_ = std::move(url);
    record_.server = server_;
    // With a client made, or in a stage other than Off, the view belongs to what is going on and
    // is left alone.
    if (client_ || view_.stage != OnlineStage::Off) return;
    view_.stage = server_.empty() ? OnlineStage::Off : OnlineStage::Idle;
    view_.line = server_.empty() ? "online play is off: no server address" : "";
}

// turns_ goes first, as it was built on the client being replaced.
void OnlinePlay::SetClient(std::unique_ptr<OnlineClient> client) {
    turns_.reset();
    client_ = std::move(client);
    if (!client_) return;
    client_->SetListener([this](const OnlineEvent& event) { Handle(event); });
    view_ = {};
    view_.stage = OnlineStage::Idle;
}

// On false, the stage and line already tell the player why, so callers just return.
bool OnlinePlay::EnsureClient() {
    if (client_) return true;
    if (server_.empty()) {
        view_.stage = OnlineStage::Off;
        view_.line = "online play is off: no server address";
        return false;
    }
    client_ = MakeOnlineClient(world().mainThread(), server_);
    if (!client_) {
        view_.stage = OnlineStage::Failed;
        view_.line = "the server address is not http://HOST:PORT: " + server_;
        Debug::Log("online: " + view_.line);
        Note("failed", view_.line);
        return false;
    }
    client_->SetListener([this](const OnlineEvent& event) { Handle(event); });
    return true;
}

// Clears what the last room left behind. game_ returns to 0 so that the new room's first game is
// taken as new even if its number equals the old room's last.
void OnlinePlay::Searching(const char* what) {
    turns_.reset();
    const OnlineStage before = view_.stage;
    view_ = {};
    view_.stage = before == OnlineStage::Off ? OnlineStage::Off : OnlineStage::Searching;
    game_ = 0;
    comingBack_ = false;
    Note(what);
}

// EnsureClient comes before Searching, which clears the view and would wipe the line that explains
// a failure.
void OnlinePlay::QuickMatch() {
    if (!EnsureClient()) return;
    Searching("quick match");
    // Searching leaves an Off stage as it is, so the stage is set here. It is set before the
    // client is called, so an event arriving during the call could still change it.
    view_.stage = OnlineStage::Searching;
    client_->QuickMatch();
}

void OnlinePlay::CreateRoom() {
    if (!EnsureClient()) return;
    Searching("create room");
    view_.stage = OnlineStage::Searching;
    client_->CreateRoom();
}

void OnlinePlay::JoinRoom(const std::string& code) {
    if (!EnsureClient()) return;
    Searching("join room");
    view_.stage = OnlineStage::Searching;
    client_->JoinRoom(code);
}

void OnlinePlay::Cancel() {
    if (client_) client_->Leave();
    turns_.reset();
    view_ = {};
    view_.stage = OnlineStage::Idle;
    Note("cancelled");
}

// The flag is set at once so that the button goes without waiting for the server; the next match
// state overwrites it with the server's own.
void OnlinePlay::Rematch() {
    if (!client_ || view_.stage != OnlineStage::Over || view_.opponentLeft) return;
    client_->Rematch();
    view_.rematchAsked = true;
}

void OnlinePlay::LeaveToHome() {
    // An idle client has nothing to leave, and "left" is then not recorded.
    if (client_ && client_->Status() != OnlineStatus::Idle) {
        client_->Leave();
        Note("left");
    }
    turns_.reset();
    view_ = {};
    // A client given through SetClient can play without an address, so Off needs both to be
    // missing.
    view_.stage = server_.empty() && !client_ ? OnlineStage::Off : OnlineStage::Idle;
    GoHome();
}

void OnlinePlay::GoHome() {
    if (HomePage)
        if (auto* home = HomePage->GetComponent<st::HomePage>()) home->GoHome();
    if (Game) Game->HoldTouches(false);
}

void OnlinePlay::ShowGame() {
    if (HomePage) HomePage->SetActive(false);
    if (OnlinePage) OnlinePage->SetActive(false);
    if (Game) Game->gameObject().SetActive(true);
}

// Takes the stage as it stands at the call; Update brings finalStage up to date if it changes
// afterwards.
void OnlinePlay::Note(const std::string& what, const std::string& line) {
    record_.events.push_back({WallSeconds() - started_, what, line});
    record_.finalStage = StageName(view_.stage);
}

void OnlinePlay::Update() {
    const float dt = world().DeltaTime();
    if (turns_) turns_->Frame(dt);
    // Counts down between match states, each of which sets the clock anew. It stops at 0, and
    // reaching 0 ends nothing here: the result comes from the server.
    if (view_.clockRunning) view_.clockSeconds = std::max(0.0f, view_.clockSeconds - dt);
    record_.finalStage = StageName(view_.stage);
}

void OnlinePlay::OnDestroy() {
    turns_.reset();
    if (client_) client_->Leave();
    client_.reset();
}

void OnlinePlay::Handle(const OnlineEvent& event) {
    std::visit(
        [this](const auto& e) {
            using T = std::decay_t<decltype(e)>;
            if constexpr (std::is_same_v<T, HelloEvent>) {
                OnHello(e);
            } else if constexpr (std::is_same_v<T, MatchEvent>) {
                OnMatch(e.state);
            } else if constexpr (std::is_same_v<T, TakeEvent>) {
                // Turn events that come with no game set up are dropped.
                if (turns_) turns_->OnTake(e);
            } else if constexpr (std::is_same_v<T, MoveEvent>) {
                if (turns_) turns_->OnMove(e);
            } else if constexpr (std::is_same_v<T, TurnEvent>) {
                if (turns_) turns_->OnTurn(e);
            } else if constexpr (std::is_same_v<T, WaitingEvent>) {
                if (e.seat == seat_) return;
                // Recorded only when the link changes to away; further events just renew the
                // seconds.
                if (view_.link != OnlineLink::OpponentAway) Note("waiting", "waiting for the opponent");
                view_.link = OnlineLink::OpponentAway;
                view_.opponentSeconds = e.seconds;
            } else if constexpr (std::is_same_v<T, RefusedEvent>) {
                Debug::Log("online: the server refused a \"" + e.type + "\": " + e.code);
            } else if constexpr (std::is_same_v<T, ShutdownEvent>) {
                view_.line = "the server is going down";
                Note("shutdown", view_.line);
            } else if constexpr (std::is_same_v<T, ConnectionLostEvent>) {
                Debug::Log("online: " + e.line);
                Note("connection lost", e.line);
                // The stage and turns_ are kept, so the game can go on from the next hello.
                if (e.comingBack) {
                    view_.link = OnlineLink::Reconnecting;
                    view_.line = "connection lost, coming back…";
                    comingBack_ = true;
                    return;
                }
                // No winner is known here, hence -1. The turns are told of the end before they are
                // destroyed.
                if (turns_) turns_->EndGame(-1, "lost");
                turns_.reset();
                view_.stage = OnlineStage::Lost;
                view_.link = OnlineLink::Good;  // no longer coming back: the popup says the rest
                view_.line = "connection lost";
                view_.clockRunning = false;
                comingBack_ = false;
            } else if constexpr (std::is_same_v<T, OnlineErrorEvent>) {
                Debug::Log("online: " + e.line);
                turns_.reset();
                view_.stage = OnlineStage::Failed;
                view_.line = e.line;
                Note("failed", e.line);
            }
        },
        event);
}

// Comes before match states are of use, as seat_ decides which side of them is "mine". After a
// loss with comingBack_ set it resumes the running game; otherwise it announces a new room.
void OnlinePlay::OnHello(const HelloEvent& hello) {
    seat_ = hello.seat;
    record_.seat = hello.seat;
    record_.room = hello.roomId;
    record_.code = hello.code;
    view_.code = hello.code;
    view_.clockTotalSeconds = static_cast<float>(hello.turnSeconds);
    if (comingBack_) {
        comingBack_ = false;
        view_.link = OnlineLink::Good;
        view_.line.clear();
        Note("back");
        if (turns_) turns_->Resumed(hello.tower);
        return;
    }
    Note("room", hello.roomId);
    if (view_.stage == OnlineStage::Searching) view_.stage = OnlineStage::Waiting;
}

void OnlinePlay::OnMatch(const MatchState& m) {
    // Seats are 0 and 1. In seat 1, a score of {3, 5} reads as 5 for this side and 3 for the
    // opponent.
    const int other = 1 - seat_;
    view_.myScore = m.score[static_cast<std::size_t>(seat_)];
    view_.opponentScore = m.score[static_cast<std::size_t>(other)];
    view_.myWins = m.wins[static_cast<std::size_t>(seat_)];
    view_.opponentWins = m.wins[static_cast<std::size_t>(other)];
    view_.clockSeconds = static_cast<float>(m.clockMs) / 1000.0f;
    view_.clockRunning = m.clockRunning && m.phase == MatchPhase::Playing;
    view_.myTurn = m.phase == MatchPhase::Playing && m.turn == seat_;
    view_.rematchAsked = m.rematch[static_cast<std::size_t>(seat_)];
    view_.opponentAskedRematch = m.rematch[static_cast<std::size_t>(other)];
    const SeatPresence opponent = m.seats[static_cast<std::size_t>(other)];
    // A game over for "left" counts as the opponent gone, whatever their presence says.
    view_.opponentLeft = opponent == SeatPresence::Gone || (m.phase == MatchPhase::Over && m.reason == "left");
    // Only an away opponent is cleared here; Reconnecting ends in OnHello.
    if (opponent == SeatPresence::Present && view_.link == OnlineLink::OpponentAway) {
        view_.link = OnlineLink::Good;
        Note("opponent back");
    }

    // Comparing with game_ keeps repeated states of the same game from starting it again, while a
    // rematch's new number does start one.
    if (m.phase == MatchPhase::Playing && m.game != game_ && Game) {
        game_ = m.game;
        if (!turns_) turns_ = std::make_unique<OnlineTurns>(*client_, *Game, record_);
        // The page is made active before the turns start a game on it.
        ShowGame();
        turns_->StartGame(m.game, seat_, m.first);
        view_.stage = OnlineStage::Playing;
        view_.line.clear();
        view_.iWon = view_.noWinner = false;
        view_.reason.clear();
        Note("game started", std::to_string(m.game));
    } else if (m.phase == MatchPhase::Over && view_.stage == OnlineStage::Playing) {
        view_.stage = OnlineStage::Over;
        view_.iWon = m.winner == seat_;
        // A negative winner means nobody won, and iWon is then false as well.
        view_.noWinner = m.winner < 0;
        view_.reason = m.reason;
        view_.line = EndLine(m.reason, view_.iWon);
        if (turns_) turns_->EndGame(m.winner, m.reason);
        Note("game over", view_.line);
    }
    // Passed on last, so the turns see the state after their game has been started or ended.
    if (turns_) turns_->OnMatch(m);
}

}  // namespace st
