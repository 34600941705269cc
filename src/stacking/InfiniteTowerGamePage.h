#pragma once
// The infinite tower game's page: sticks slide in one at a time and are laid three to a row, the
// rows crossed at 45 degrees on either side of the x axis. A tap drops the sliding stick, cut to
// its slot, and the next one starts at once; a miss goes on, and the game ends when a stick that
// is not a cut-off piece touches the table. It has its own game-over popup and way home.
#include <optional>
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "stacking/StackingGamePage.h"
#include "ui/UiElements.h"

namespace st {

class NewBestBadge;

class InfiniteTowerGamePage : public ComponentT<InfiniteTowerGamePage>, public StackingGamePage {
public:
    static constexpr const char* kMode = "infinite_tower";
    static constexpr float kFallingPartLife = 3;  // seconds
    /// Rows this far under the row being filled stand still for good: their sticks lose their
    /// rigid bodies and keep their colliders, so the tower's cost and jitter stop growing with it.
    static constexpr int kSettledDepth = 8;
    /// A stick still moving faster than this (units per second) is left to come to rest first.
    static constexpr float kSettleSpeed = 0.5f;
    static constexpr int kOverBuzzMs = 80;  // the game ending, on a device that vibrates

    InfiniteTowerGamePage() : StackingGamePage(kMode, "infinite", true) {}

    // Set in the scene, besides the stacking pages' own.
    Ref<GameObject> GameOverPopup;  // this page's own
    Ref<Text> GameOverScoreText;
    /// The caption under the popup's score, which names the best score too; the moment of a new one.
    Ref<Text> GameOverBestText;
    Ref<NewBestBadge> NewBest;

    void Start() override;

    void NewGame() override;
    void GoHome();
    /// From the home page: hides it, shows this page and starts a game, as GoHome goes back.
    void Open();
    /// A press on the play area: drops and cuts the sliding stick.
    void Tap();

    // The game-page interface, beyond the stacking pages' own.
    void CleanUp() override { DestroyGame(); }
    int LiveSticks() const override;
    std::optional<float> ViewHeight() const override;

    /// Placement relative to the stack of slot `slot` of row `row`.
    struct Placement {
        Vec3 position;
        float yaw;  // degrees about the vertical
        int side;
    };
    static Placement PlacementFor(int row, int slot);

private:
    void CreateNewStick();
    void SettleLowRows();
    void GameOver();
    void DestroyGame();
};

}  // namespace st
