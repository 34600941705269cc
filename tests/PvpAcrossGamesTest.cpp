// Two games in one process play one "pvp" match, a side each, as two machines would: each game's
// built-in player plays its own side on its screen, the other side is a peer's, and the moves
// each page plays for its own side reach the other game in memory. Both end with the same match
// and the same stick poses.
#include <gtest/gtest.h>

#include <vector>

#include "app/ClassicBot.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "menus/HomePage.h"
#include "runtime/World.h"
#include "support/TestSession.h"

namespace st::test {
namespace {

struct Played {
    int side;
    Move move;
    bool operator==(const Played&) const = default;
};

// Plays the peer's drags and releases late in the frame, after every stick's Update, where the
// peer's own page played them: after that frame's physics, as the stick it held followed the
// pointer. (Takes are played before the frame, as a press comes before physics.)
class PeerMoves : public ComponentT<PeerMoves> {
public:
    GamePage* page = nullptr;
    std::vector<Played> due;
    std::vector<Refusal> refusals;

    void Update() override {
        for (const Played& p : due) refusals.push_back(page->Play(p.side, p.move));
        due.clear();
    }
};

class Machine {
public:
    explicit Machine(int side) : side_(side), session_(5), bot_({1, false, 9}) {
        session_.Frame();  // the home page starts
        session_.In([&] {
            World& world = session_.world();
            page_ = world.Find("Canvas/GamePage")->GetComponent<GamePage>();
            page_->SetPeerSide(1 - side_);
            page_->OnMovePlayed = [this](int side, const Move& move) {
                (side == side_ ? sent_ : heard_).push_back({side, move});
            };
            peer_ = &world.CreateObject("PeerMoves").AddComponent<PeerMoves>();
            peer_->page = page_;
            world.Find("Canvas/HomePage")->GetComponent<HomePage>()->NewGame("pvp");
        });
    }

    /// A frame of this game, the peer's moves of the same frame played in it; returns the moves
    /// this game's own side played.
    std::vector<Played> Frame(const std::vector<Played>& fromPeer) {
        sent_.clear();
        session_.Frame([&](World& world, Input& input) {
            for (const Played& p : fromPeer) {
                if (p.move.kind == MoveKind::Take)
                    peer_->refusals.push_back(page_->Play(p.side, p.move));
                else
                    peer_->due.push_back(p);
            }
            bot_.Feed(world, input);
        });
        return sent_;
    }

    int Side() const { return side_; }
    bool Done() const { return bot_.Done(); }
    GamePage& Page() { return *page_; }
    const std::vector<Played>& Heard() const { return heard_; }
    const std::vector<Refusal>& Refusals() const { return peer_->refusals; }

private:
    int side_;
    TestSession session_;
    ClassicBot bot_;
    GamePage* page_ = nullptr;
    PeerMoves* peer_ = nullptr;
    std::vector<Played> sent_, heard_;
};

TEST(PvpAcrossGames, TwoGamesPlayOneMatchASideEachAndEndAlike) {
    Machine machines[2] = {Machine(0), Machine(1)};
    ASSERT_EQ(machines[0].Page().CurrentTurn(), "YOU");
    ASSERT_EQ(machines[1].Page().CurrentTurn(), "OPPONENT");
    EXPECT_FALSE(machines[0].Page().TouchIsBlocked());
    EXPECT_TRUE(machines[1].Page().TouchIsBlocked()) << "PLAYER1 plays on the other machine";

    std::vector<Played> sentBy[2];
    for (int frame = 0; frame < 60 * 60 * 10 && !(machines[0].Done() && machines[1].Done()); ++frame) {
        // The side to play moves first; the other game plays those moves in the same frame.
        Machine& mover = machines[machines[0].Page().Match().SideToPlay()];
        Machine& other = machines[1 - mover.Side()];
        const std::vector<Played> moved = mover.Frame({});
        const std::vector<Played> answered = other.Frame(moved);
        ASSERT_TRUE(answered.empty()) << "a side moved out of its turn, in frame " << frame;
        sentBy[mover.Side()].insert(sentBy[mover.Side()].end(), moved.begin(), moved.end());
    }
    ASSERT_TRUE(machines[0].Done() && machines[1].Done()) << "the match did not end within ten minutes of play";

    for (int side = 0; side < 2; ++side) {
        SCOPED_TRACE(side);
        EXPECT_FALSE(sentBy[side].empty()) << "each side played";
        EXPECT_EQ(machines[1 - side].Heard(), sentBy[side]) << "the other game played every move it was sent";
        for (Refusal why : machines[side].Refusals()) EXPECT_EQ(why, Refusal::None) << RefusalText(why);
    }

    const ClassicMatch& a = machines[0].Page().Match();
    const ClassicMatch& b = machines[1].Page().Match();
    EXPECT_TRUE(a.Over());
    EXPECT_GT(a.Score(), 1);
    EXPECT_EQ(a.Score(), b.Score());
    EXPECT_EQ(a.Over(), b.Over());
    EXPECT_EQ(a.Winner(), b.Winner());
    EXPECT_EQ(a.SideToPlay(), b.SideToPlay());
    EXPECT_EQ(a.Acted(), b.Acted());
    EXPECT_EQ(a.TopRow(), b.TopRow());
    EXPECT_EQ(a.SticksOnTopRow(), b.SticksOnTopRow());
    // Each names the winner from its own side.
    const std::string winner0 = machines[0].Page().FinalPopupText->text;
    const std::string winner1 = machines[1].Page().FinalPopupText->text;
    EXPECT_TRUE((winner0 == "YOU" && winner1 == "OPPONENT") || (winner0 == "OPPONENT" && winner1 == "YOU"))
        << winner0 << " / " << winner1;
    // Only who sits where differs: each game plays its own side and hears the other's.
    EXPECT_EQ(a.Seats().seats[1], SeatKind::Remote);
    EXPECT_EQ(b.Seats().seats[0], SeatKind::Remote);

    const std::vector<Ref<GameObject>>& sticksA = machines[0].Page().TowerList()->Sticks;
    const std::vector<Ref<GameObject>>& sticksB = machines[1].Page().TowerList()->Sticks;
    ASSERT_EQ(sticksA.size(), sticksB.size());
    int standing = 0;
    for (std::size_t i = 0; i < sticksA.size(); ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(static_cast<bool>(sticksA[i]), static_cast<bool>(sticksB[i]));
        if (!sticksA[i]) continue;
        ++standing;
        EXPECT_EQ(sticksA[i]->transform().Position(), sticksB[i]->transform().Position());
        EXPECT_EQ(sticksA[i]->transform().Rotation(), sticksB[i]->transform().Rotation());
    }
    EXPECT_GE(standing, 3) << "row 0 at least stands, so poses were compared";
}

}  // namespace
}  // namespace st::test
