#pragma once
// The popup at the end of an online game: "YOU WIN", "YOU LOSE" or, when the server went down
// first, "NO WINNER", with the line that says why, the score and the wins. REMATCH asks for
// another game and then says it waits for the opponent; once the opponent has left, it goes and
// the popup says so. HOME is the scene's to wire.
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"
#include "ui/UiElements.h"

namespace st {

class OnlinePlay;
struct OnlineView;

class OnlineOverPopup : public ComponentT<OnlineOverPopup> {
public:
    static constexpr const char* kWin = "YOU WIN";
    static constexpr const char* kLose = "YOU LOSE";
    static constexpr const char* kNoWinner = "NO WINNER";
    static constexpr const char* kWaiting = "waiting for the opponent";
    static constexpr const char* kOpponentLeft = "opponent left";
    static constexpr const char* kOpponentAsks = "the opponent wants a rematch";

    // Set in the scene.
    Ref<OnlinePlay> Play;
    Ref<Text> Title, Line, Tally, Status;
    Ref<GameObject> RematchButton;

    /// Drawn as it shows, not a frame late.
    void OnEnable() override { Update(); }
    void Update() override;
    /// The popup's title for a view that is over.
    static const char* TitleOf(const OnlineView& view);
    /// The line where REMATCH stood, or under it: empty when there is nothing to say.
    static std::string StatusOf(const OnlineView& view);
};

}  // namespace st
