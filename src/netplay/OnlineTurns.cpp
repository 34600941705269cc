/*
 * Carries turns both ways between the classic page and the room. This side's moves reach Played
 * through the page's callbacks and go out through SendMove at a limited rate; SendMine ends the
 * turn once the tower rests or falls. The peer's events come in through OnTake, OnMove and OnTurn,
 * Frame plays them on the page, and FinishPeerTurn compares the towers and starts the ease. After
 * a turn without a fall both paths renew naming_, which has to agree with the peer's for a room
 * index to mean the same stick. StartGame comes first: moves and events are ignored while playing_
 * is false.
 */
#include "netplay/OnlineTurns.h"

#include <algorithm>

#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "match/Move.h"
#include "netplay/TowerPoses.h"
#include "online/PoseHash.h"
#include "runtime/Debug.h"
#include "runtime/Transform.h"

namespace st {

namespace {
constexpr float kMm = 0.001f;  // the tower's units per millimetre, as its physics is measured

StickPose PoseOf(const GamePage& page, int listIndex) {
    const std::vector<float> v = tower_poses::Read(page, {listIndex});
    StickPose pose{};
    std::copy(v.begin(), v.end(), pose.begin());
    return pose;
}
}  // namespace

OnlineTurns::OnlineTurns(OnlineClient& client, GamePage& page, OnlineRecord& record)
    : client_(client), page_(page), record_(record) {
    // Both callbacks capture this, so the destructor has to clear them, and the page has to
    // outlive this object.
    page_.OnMovePlayed = [this](int side, const Move& move) { Played(side, move); };
    page_.OnTurnEnded = [this](int side, bool fell) { TurnEnded(side, fell); };
}

OnlineTurns::~OnlineTurns() {
    page_.OnMovePlayed = nullptr;
    page_.OnTurnEnded = nullptr;
    page_.HoldTouches(false);
}

// Adds an empty record when there is none, so back() is valid. The reference holds only until
// another game is added.
OnlineGameRecord& OnlineTurns::Game() {
    if (record_.games.empty()) record_.games.emplace_back();
    return record_.games.back();
}

void OnlineTurns::StartGame(int game, int mySide, int first) {
    playing_ = true;
    mySide_ = mySide;
    turnNumber_ = 1;
    taken_.clear();
    held_ = peerHeld_ = -1;
    unsent_.reset();
    lastSent_.reset();
    myTurnEnd_.reset();
    pendingTurn_.reset();
    easeFrame_ = -1;
    easingTurn_ = -1;
    landedHere_ = settledHere_ = settling_ = false;
    movesSent_ = movesPlayed_ = 0;
    page_.NewPeerGame(1 - mySide, first);
    // Taken once the page has its new game, since room indices count places in this list.
    naming_ = tower_poses::Standing(page_);
    // Held as built until the first pull: however long each side waits, both start alike.
    tower_poses::Reseat(page_, naming_);
    OnlineGameRecord record;
    record.game = game;
    record_.games.push_back(std::move(record));
}

void OnlineTurns::EndGame(int winner, const std::string& reason) {
    if (!playing_) return;
    playing_ = false;
    settling_ = false;
    // A peer's end still waiting is finished first, so its turn gets into this game's record.
    if (pendingTurn_) FinishPeerTurn();
    page_.EndPeerGame();
    // FinishPeerTurn may just have held the touches for an ease that Frame no longer runs, so they
    // are let go here.
    page_.HoldTouches(false);
    OnlineGameRecord& game = Game();
    game.winner = winner;
    game.reason = reason;
    game.iWon = winner == mySide_;
}

int OnlineTurns::ListIndex(int roomStick) const {
    return roomStick >= 0 && static_cast<std::size_t>(roomStick) < naming_.size()
               ? naming_[static_cast<std::size_t>(roomStick)]
               : -1;
}

// The inverse of ListIndex. With naming_ {0, 2, 5}, list index 5 is room stick 2, and list index
// 3, which was not standing when the turn began, gives -1.
int OnlineTurns::RoomIndex(int listIndex) const {
    const auto at = std::find(naming_.begin(), naming_.end(), listIndex);
    return at == naming_.end() ? -1 : static_cast<int>(at - naming_.begin());
}

// This screen's moves, as the page plays them.
void OnlineTurns::Played(int side, const Move& move) {
    if (!playing_ || side != mySide_) return;
    const int room = RoomIndex(move.stick);
    if (room < 0) return;
    switch (move.kind) {
        case MoveKind::Take:
            taken_.push_back(move.stick);
            held_ = room;
            sinceTake_ = 0;
            sinceSent_ = kSendEverySeconds;  // the first place goes at once
            lastSeq_ = 0;
            unsent_.reset();
            client_.Take(room);
            break;
        case MoveKind::Drag:
            if (room != held_) return;
            ++dragFrames_;
            // A newer place replaces one not sent yet. If no further drag comes, Release or Frame
            // sends it.
            unsent_ = PoseOf(page_, move.stick);
            if (sinceSent_ >= kSendEverySeconds) SendMove();
            break;
        case MoveKind::Release:
            if (room == held_ && unsent_) SendMove();
            break;
    }
}

void OnlineTurns::SendMove() {
    // The stamp has to rise with each place, hence lastSeq_ + 1 as its floor: a place sent 0.5 s
    // after the take gets 500000, and another in the same frame 500001.
    if (!unsent_ || held_ < 0) return;
    // Stamped with the microseconds since the take, on this screen's game clock.
    lastSeq_ = std::max(lastSeq_ + 1, static_cast<std::uint32_t>(sinceTake_ * 1e6));
    client_.Move(held_, *unsent_, lastSeq_);
    lastSent_ = unsent_;
    unsent_.reset();
    sinceSent_ = 0;
    ++movesSent_;
}

void OnlineTurns::TurnEnded(int side, bool fell) {
    if (!playing_) return;
    // A fall on this side goes out at once, as there is no rest to wait for.
    if (side == mySide_ && fell) {
        settling_ = false;
        SendMine(true);
        return;
    }
    // The stick put on top landed: the turn ends once the tower is at rest.
    if (side != mySide_) landedHere_ = true;
    if (side == mySide_) settling_ = true;
    // One settle count serves both sides, so each landing starts it over.
    settleFor_ = 0;
    restFrames_ = 0;
}

// A frame with movement sets the count back to 0, so rest has to last kRestFrames (10) frames in a
// row. A tower that keeps trembling still ends the turn after 1.5 s. Each call adds dt and counts
// a frame, so it is meant for one call a frame.
bool OnlineTurns::Settled(float dt) {
    settleFor_ += dt;
    restFrames_ = tower_poses::AtRest(page_, tower_poses::Standing(page_)) ? restFrames_ + 1 : 0;
    return restFrames_ >= kRestFrames || settleFor_ >= kSettleSeconds;
}

void OnlineTurns::SendMine(bool fell) {
    // The last place goes ahead of the turn's end, while held_ still names the stick.
    SendMove();
    TurnReport report;
    report.fell = fell;
    // The stick put on top is the one taken this turn that has left the list.
    const Tower* list = page_.TowerList();
    for (int index : taken_)
        if (list && static_cast<std::size_t>(index) < list->Sticks.size() &&
            !list->Sticks[static_cast<std::size_t>(index)])
            report.stick = RoomIndex(index);
    // After a fall the sticks are named as at the turn's start, the gone ones at the origin.
    report.poses = tower_poses::Read(page_, fell ? naming_ : tower_poses::Standing(page_));
    // With no taken stick gone from the list there is nothing to name as put on top. The poses are
    // read again by the names of the turn's start, as for any fall.
    if (!fell && report.stick < 0) {
        Debug::Log("online: the turn ended with no stick out; sent as a fall");
        report.fell = true;
        report.poses = tower_poses::Read(page_, naming_);
    }
    client_.EndTurn(report);
    // Stilled where they were sent from: the peer eases onto the same poses, and both go on from rest.
    if (!report.fell) {
        const std::vector<int> standing = tower_poses::Standing(page_);
        tower_poses::EaseTowards(page_, standing, report.poses, 1.0f);
        tower_poses::Reseat(page_, standing);
    }
    OnlineTurnRecord turn;
    turn.turn = turnNumber_;
    turn.side = mySide_;
    turn.mine = true;
    turn.stick = report.fell ? -1 : report.stick;
    turn.fell = report.fell;
    turn.hash = PoseHash(report.poses);
    turn.moves = movesSent_;
    turn.heldFrames = dragFrames_;
    Game().turns.push_back(turn);
    myTurnEnd_ = std::move(report);
    myTurnEndNumber_ = turnNumber_;
    // Kept as room indices, worked out before naming_ changes below, so OnMatch can send this turn
    // again under the names the room knew then.
    myTurnTakes_.clear();
    for (int index : taken_) myTurnTakes_.push_back(RoomIndex(index));
    myTurnLastMove_.reset();
    if (lastSent_ && held_ >= 0) myTurnLastMove_.emplace(held_, *lastSent_);
    lastSent_.reset();
    ++turnNumber_;
    taken_.clear();
    held_ = -1;
    movesSent_ = dragFrames_ = 0;
    // Room indices shift here. If list index 1 went and 4 was added, {0, 1, 2, 3} becomes {0, 2,
    // 3, 4}, and room stick 1 is now list index 2.
    naming_ = tower_poses::Standing(page_);
}

void OnlineTurns::OnTake(const TakeEvent& take) {
    if (!playing_ || take.seat == mySide_) return;
    const int index = ListIndex(take.stick);
    // The take goes through the page's own rules. After a refusal peerHeld_ stays as it was, and
    // OnMove drops places for any other stick.
    const Refusal why = page_.Play(1 - mySide_, Move::Take(index));
    if (why != Refusal::None) {
        Debug::Log("online: the peer's take of stick " + std::to_string(take.stick) +
                   " does not play here: " + std::string(RefusalText(why)));
        return;
    }
    peerHeld_ = index;
    playback_.Begin();
}

void OnlineTurns::OnMove(const MoveEvent& move) {
    // The test for a negative peerHeld_ is needed because ListIndex gives -1 for an unknown stick,
    // which would equal a peerHeld_ of -1.
    if (!playing_ || move.seat == mySide_ || ListIndex(move.stick) != peerHeld_ || peerHeld_ < 0) return;
    playback_.Push(move.seq, {move.pose[0], move.pose[1], move.pose[2]});
}

void OnlineTurns::OnTurn(const TurnEvent& turn) {
    if (!playing_ || turn.seat == mySide_) return;
    if (pendingTurn_) FinishPeerTurn();  // a second turn end before the first was done with
    pendingTurn_ = turn;
    pendingFor_ = 0;
    playback_.Finish();
}

void OnlineTurns::Frame(float dt) {
    sinceTake_ += dt;
    sinceSent_ += dt;
    if (!playing_) return;
    // Sends a place that came too soon after the last one, even if the stick has stopped since. At
    // 60 frames a second one frame is 0.017 s and two are 0.033 s, so places go every other frame.
    if (unsent_ && sinceSent_ >= kSendEverySeconds) SendMove();
    if (settling_) {
        // A stick that leaves the tower after the landing fells it, on this side's turn still.
        const bool fell = tower_poses::Standing(page_).size() < naming_.size();
        // A good turn leaves as many sticks standing as were named, one place gone and one added.
        // With 10 named, 9 standing means one fell.
        if (fell || Settled(dt)) {
            settling_ = false;
            SendMine(fell);
        }
    }
    if (landedHere_ && !settledHere_ && Settled(dt)) {
        // Read once, at the first rest, so movement while waiting for the peer's end does not
        // enter the comparison.
        settledHere_ = true;
        posesAtLanding_ = tower_poses::Read(page_, tower_poses::Standing(page_));
    }

    // Held on every frame the peer held it, as the peer's own drags did.
    bool holding = false;
    if (peerHeld_ >= 0)
        if (const std::optional<Vec3> at = playback_.Advance(dt)) {
            holding = true;
            if (page_.Play(1 - mySide_, Move::Drag(peerHeld_, *at)) == Refusal::None) ++movesPlayed_;
        }
    if (pendingTurn_) {
        pendingFor_ += dt;
        // A fall needs no landing here. Otherwise this tower has to have settled and the playback
        // to have run out, or 4 s to have passed since the end came in, so a stick that does not
        // land here cannot hold up the game.
        if (pendingTurn_->fell || (settledHere_ && !holding) || pendingFor_ >= kLandWaitSeconds) FinishPeerTurn();
    }
    Ease();
}

void OnlineTurns::FinishPeerTurn() {
    // Taken out and cleared before any call into the page, so one end is not finished twice.
    const TurnEvent turn = std::move(*pendingTurn_);
    pendingTurn_.reset();
    OnlineTurnRecord record;
    record.turn = turn.turn;
    record.side = turn.seat;
    record.stick = turn.stick;
    record.fell = turn.fell;
    record.hash = turn.hash;
    record.moves = playback_.Samples();
    record.heldFrames = movesPlayed_;
    record.landed = settledHere_;
    // A fall is neither compared nor eased, so the record's differences stay at -1.
    if (turn.fell) {
        Game().turns.push_back(record);
        page_.EndPeerGame();
        peerHeld_ = -1;
        return;
    }
    const std::vector<float> mine =
        settledHere_ ? posesAtLanding_ : tower_poses::Read(page_, tower_poses::Standing(page_));
    // Measured before the page ends the turn and the ease moves any stick. A difference of 0.002
    // units is recorded as 2 mm, and towers with unequal numbers of sticks as infinity.
    record.diffMm = tower_poses::LargestDifference(mine, turn.poses, &record.diffStick) / kMm;
    page_.EndPeerTurn(ListIndex(turn.stick));
    Game().turns.push_back(record);
    // An index, not a pointer: the vector may move its records as it grows before the ease is
    // done.
    easingTurn_ = static_cast<int>(Game().turns.size()) - 1;
    easeSticks_ = tower_poses::Standing(page_);
    easeTo_ = turn.poses;
    easeFrame_ = 0;
    page_.HoldTouches(true);
    turnNumber_ = turn.turn + 1;
    naming_ = easeSticks_;
    peerHeld_ = -1;
    landedHere_ = settledHere_ = false;
    movesPlayed_ = 0;
    Ease();
}

void OnlineTurns::Ease() {
    if (easeFrame_ < 0) return;
    ++easeFrame_;
    // An even share of what is left each frame: the last frame puts the sticks exactly there.
    const float t = 1.0f / static_cast<float>(kEaseFrames - easeFrame_ + 1);
    // With 6 frames t runs 1/6, 1/5, 1/4, 1/3, 1/2, 1, so a stick 6 mm off goes 1 mm a step if
    // nothing else moves it.
    tower_poses::EaseTowards(page_, easeSticks_, easeTo_, easeFrame_ >= kEaseFrames ? 1.0f : t);
    if (easeFrame_ < kEaseFrames) return;
    // Read back from the page, not copied from easeTo_, so the record shows what was reached here,
    // even when EaseTowards moved nothing because the sizes differ.
    const std::vector<float> now = tower_poses::Read(page_, easeSticks_);
    tower_poses::Reseat(page_, easeSticks_);
    if (easingTurn_ >= 0 && static_cast<std::size_t>(easingTurn_) < Game().turns.size()) {
        OnlineTurnRecord& turn = Game().turns[static_cast<std::size_t>(easingTurn_)];
        turn.afterEaseMm = tower_poses::LargestDifference(now, easeTo_) / kMm;
        turn.hashMatched = PoseHash(now) == turn.hash;
    }
    easeFrame_ = -1;
    easingTurn_ = -1;
    page_.HoldTouches(false);
}

void OnlineTurns::Resumed(const std::optional<TowerSnapshot>& tower) {
    // Set even without a usable snapshot, so the next OnMatch checks whether this side has
    // something to send again.
    resync_ = true;
    // With turnNumber_ at 7, a snapshot of turn 6 is already dealt with here, while one of turn 7
    // is news.
    if (!playing_ || !tower || tower->seat == mySide_ || tower->turn < turnNumber_ || tower->seat < 0) return;
    // The peer's turn ended while this side was away: as if its end had come in.
    TurnEvent turn;
    turn.seat = tower->seat;
    turn.turn = tower->turn;
    turn.stick = tower->stick;
    turn.fell = tower->fell;
    turn.poses = tower->poses;
    turn.hash = tower->hash;
    OnTurn(turn);
}

void OnlineTurns::OnMatch(const MatchState& state) {
    if (!resync_ || !playing_) return;
    resync_ = false;
    // Back in the room: what the server has not heard of this side's turn goes again.
    if (state.phase != MatchPhase::Playing || state.turn != mySide_) return;
    // The server is still on a turn this side has ended, so the takes, the last place and the end
    // go again in that order. The places between are not repeated.
    if (myTurnEnd_ && myTurnEndNumber_ == state.turnNumber) {
        for (int room : myTurnTakes_) client_.Take(room);
        if (myTurnLastMove_) client_.Move(myTurnLastMove_->first, myTurnLastMove_->second, ++lastSeq_);
        client_.EndTurn(*myTurnEnd_);
        Debug::Log("online: the end of turn " + std::to_string(myTurnEndNumber_) + " sent again");
    } else if (held_ >= 0 && !state.started) {
        // The turn is still in hand: only the stick held now is taken again, at its last sent
        // place, under a higher stamp than before.
        client_.Take(held_);
        if (lastSent_) client_.Move(held_, *lastSent_, ++lastSeq_);
    }
}

}  // namespace st
