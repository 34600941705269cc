#pragma once
// The top band of an online game on the classic page: "YOU" and "OPPONENT" with each side's
// score, the side to play marked, the turn clock, and the connection: a dot, and a line while
// this side is coming back or the opponent is away ("waiting for the opponent", seconds left).
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "ui/UiElements.h"

namespace st {

class OnlinePlay;
class TurnClockRing;
struct OnlineView;

class OnlineHud : public ComponentT<OnlineHud> {
public:
    static constexpr const char* kOpponentAway = "waiting for the opponent";
    static constexpr const char* kReconnecting = "connection lost, coming back\u2026";

    // Set in the scene.
    Ref<OnlinePlay> Play;
    Ref<Image> MinePill, TheirsPill;  // the side to play's is lit
    Ref<Text> MineLabel, TheirsLabel, MineScore, TheirsScore;
    Ref<TurnClockRing> Clock;
    Ref<Image> LinkDot;
    Ref<Text> LinkLine;
    Color lit{1, 1, 1, 1}, litText{0, 0, 0, 1}, unlit{1, 1, 1, 0.1f}, unlitText{1, 1, 1, 1};
    Color good{0, 1, 0, 1}, trouble{1, 0.5f, 0, 1};

    /// Drawn as it shows, not a frame late.
    void OnEnable() override { Update(); }
    void Update() override;
    /// The connection's line for a view: empty while the link is good or no game is played.
    static std::string LinkText(const OnlineView& view);

private:
    void Side(Image* pill, Text* label, Text* score, int value, bool toPlay) const;
};

}  // namespace st
