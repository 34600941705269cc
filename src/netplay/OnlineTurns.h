#pragma once
// One online game's turns on the classic page: this screen's take, the held stick's places (at
// most 25 a second) and the end of its turn with the tower's poses go to the room; the peer's
// come back as a remote seat's moves, played back smoothly, and at the end of the peer's turn
// the tower eases onto the poses it sent. What was sent while the connection was down is sent
// again once the seat is taken back. The room names sticks by their place among the standing
// ones at the turn's start (OnlineTurns::Naming), not by the tower's list, which grows.
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "netplay/MovePlayback.h"
#include "netplay/OnlineRecord.h"
#include "online/OnlineClient.h"

namespace st {

class GamePage;
struct Move;

class OnlineTurns {
public:
    static constexpr float kSendEverySeconds = 0.03f;  // 30 places a second: every other frame at 60
    static constexpr int kEaseFrames = 6;
    /// A turn ends once the stick put on top has landed and the tower has come to rest, or
    /// this long after the landing: both screens compare and go on from a tower at rest.
    static constexpr float kSettleSeconds = 1.5f;
    static constexpr int kRestFrames = 10;
    /// How long the peer's turn end waits for this screen's own end of that turn.
    static constexpr float kLandWaitSeconds = 4.0f;

    OnlineTurns(OnlineClient& client, GamePage& page, OnlineRecord& record);
    ~OnlineTurns();
    OnlineTurns(const OnlineTurns&) = delete;
    OnlineTurns& operator=(const OnlineTurns&) = delete;

    /// A game of the room begins: this side is `mySide`, `first` plays first.
    void StartGame(int game, int mySide, int first);
    /// The server ended the game; the page shows it over.
    void EndGame(int winner, const std::string& reason);

    void OnTake(const TakeEvent& take);
    void OnMove(const MoveEvent& move);
    void OnTurn(const TurnEvent& turn);
    /// The seat was taken back after a drop: the tower as the server last heard it, and the match.
    void Resumed(const std::optional<TowerSnapshot>& tower);
    void OnMatch(const MatchState& state);

    void Frame(float dt);
    /// Whether the peer's turn is being played back or eased onto.
    bool Watching() const { return pendingTurn_.has_value() || easeFrame_ >= 0; }

private:
    void Played(int side, const Move& move);
    void TurnEnded(int side, bool fell);
    void SendMine(bool fell);
    void FinishPeerTurn();
    /// Counts the frames at rest since the landing; true once the turn may end.
    bool Settled(float dt);
    void Ease();
    int ListIndex(int roomStick) const;
    int RoomIndex(int listIndex) const;
    OnlineGameRecord& Game();
    void SendMove();

    OnlineClient& client_;
    GamePage& page_;
    OnlineRecord& record_;
    bool playing_ = false;
    int mySide_ = 0;
    int turnNumber_ = 1;
    std::vector<int> naming_;  // list index of each room stick this turn

    // This side's turn.
    std::vector<int> taken_;  // list indices taken this turn
    int held_ = -1;           // room index of the stick held
    double sinceTake_ = 0;
    double sinceSent_ = 0;
    std::optional<StickPose> unsent_;  // the newest place not sent yet
    std::optional<StickPose> lastSent_;
    std::uint32_t lastSeq_ = 0;
    int movesSent_ = 0;
    int dragFrames_ = 0;
    std::optional<TurnReport> myTurnEnd_;  // kept to send again after a drop
    int myTurnEndNumber_ = 0;
    bool settling_ = false;  // this side's stick put on top landed; the tower is coming to rest
    float settleFor_ = 0;
    int restFrames_ = 0;
    std::vector<int> myTurnTakes_;  // room indices, with the end
    std::optional<std::pair<int, StickPose>> myTurnLastMove_;

    // The peer's turn.
    MovePlayback playback_;
    int peerHeld_ = -1;  // list index
    int movesPlayed_ = 0;
    bool landedHere_ = false;
    bool settledHere_ = false;
    std::vector<float> posesAtLanding_;
    std::optional<TurnEvent> pendingTurn_;
    float pendingFor_ = 0;
    std::vector<int> easeSticks_;
    std::vector<float> easeTo_;
    int easeFrame_ = -1;
    int easingTurn_ = -1;  // in the current game's turns
    bool resync_ = false;
};

}  // namespace st
