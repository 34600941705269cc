/*
 * Plays the two stacking games by putting pointer presses into Input, one Feed() per frame. A
 * press spans two calls: Press() or Tap() begins it, and the next Feed() lifts the pointer before
 * looking at anything else. After a cooldown, the page that is shown selects PlayStack() or
 * PlayInfinite(). Those hand a finished game to GameEnded(), and otherwise tap once the sliding
 * stick's offset comes close to the one Aim() drew for it.
 */
#include "app/StackingBot.h"

#include <cmath>

#include "app/ControlPress.h"
#include "menus/GameOverPopup.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/InfiniteTowerStickBehaviour.h"
#include "stacking/StackTowerGamePage.h"
#include "stacking/StackTowerStickBehaviour.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"

namespace st {

namespace {
constexpr float kOnPurposeLate = 0.06f;  // of sticks stopped far off their place, so games end
}  // namespace

bool StackingBot::Press(Input& input, const Component* control) {
    const std::optional<Vec2> at = PressControl(input, control);
    if (!at) return false;
    pointer_ = *at;
    release_ = true;
    cooldown_ = 10;
    return true;
}

void StackingBot::Tap(World& world, Input& input) {
    // The play area's middle, clear of the score and the controls at the top and bottom.
    pointer_ = world.ScreenSize() * 0.5f;
    input.PointerDown(pointer_);
    release_ = true;
    cooldown_ = 3;
}

// The aim is kept until the handle changes; a fresh draw each frame would make the target jump
// about. For a length of 3, a draw of 0.5 aims at the centre, 0.9 at 0.36 beside it, and a late
// stop at 3.6, past the stick's whole length. At score 0 the chance of a late stop is not even
// drawn, which matters to the sequence a seed gives.
float StackingBot::Aim(const Ref<GameObject>& stick, float length, int score) {
    if (aimedAt_ != stick) {
        aimedAt_ = stick;
        // Never the first of a game: every game scores.
        aim_ = score > 0 && random_.Value() < kOnPurposeLate
                   ? length * 1.2f
                   : (static_cast<float>(random_.Value()) - 0.5f) * 0.3f * length;
    }
    return aim_;
}

// Runs on each active frame while the popup shows. overSeen_ makes the first of them count the
// game and the later ones wait, stop or restart.
void StackingBot::GameEnded(Input& input, const Component* restart) {
    if (!overSeen_) {
        overSeen_ = true;
        ++gamesEnded_;
        verdict_.GameEnded();
        cooldown_ = 30;  // a player reads the score first
        return;
    }
    // This comes before the check on the number of games, so the last game's verdict is waited for
    // as well.
    if (restart && verdict_.Waiting(restart->world())) {
        waiting_ = "the boards' word on the game";
        return;
    }
    if (gamesEnded_ >= options_.games) {
        done_ = true;
        return;
    }
    waiting_ = "the restart control";
    // The flag is cleared only by a press that worked; otherwise the next try would count the same
    // game again.
    if (Press(input, restart)) overSeen_ = false;
}

void StackingBot::Feed(World& world, Input& input) {
    if (release_) {
        input.PointerUp(pointer_);
        release_ = false;
        return;
    }
    // A cooldown of 3 skips three calls after the release and acts on the fourth.
    if (done_ || cooldown_-- > 0) return;
    const GamePages* pages = GamePages::Of(world);
    waiting_ = "a game page";
    if (!pages) return;
    if (Shown(pages->adCard.Get())) {  // an advertisement plays out
        waiting_ = "an advertisement to end";
        return;
    }
    if (Shown(pages->stack.Get())) PlayStack(*pages, input);
    if (Shown(pages->infinite.Get())) PlayInfinite(*pages, input);
}

void StackingBot::PlayStack(const GamePages& pages, Input& input) {
    if (Shown(pages.gameOver.Get())) return GameEnded(input, pages.controls.gameOverRestart.Get());
    // Press() fails while the retry is not shown, and play then goes on below.
    if (Press(input, pages.controls.stackRetry.Get())) {
        waiting_ = kWaitingForAd;  // the one that pays for the retry
        return;
    }
    waiting_ = "a stick to place";
    StackTowerGamePage* page = pages.stack.Get();
    if (!page || page->IsGameOver() || !page->_currentStick) return;
    const GameObject& stick = *page->_currentStick;
    const auto* behaviour = stick.GetComponent<StackTowerStickBehaviour>();
    if (!behaviour || !behaviour->Enabled()) return;
    const GameObject* below = page->_previousStick.Get();
    const Vec3 at = stick.transform().LocalPosition();
    // With no stick below, the target is the local origin and a fixed length stands in.
    const Vec3 p = below ? below->transform().LocalPosition() : Vec3{};
    const float length = below ? below->transform().LocalScale().z : StackTowerStickBehaviour::kNoneLength;
    // Side 1 is measured along z, any other side along x.
    const float offset = behaviour->side == 1 ? at.z - p.z : at.x - p.x;
    // The slide covers 0.1 a frame: stop within half of that of the aim.
    if (std::fabs(offset - Aim(page->_currentStick, length, page->Score())) < 0.06f) Tap(page->world(), input);
}

void StackingBot::PlayInfinite(const GamePages& pages, Input& input) {
    if (Shown(pages.controls.infiniteGameOver.Get())) return GameEnded(input, pages.controls.infiniteRestart.Get());
    waiting_ = "a stick to place";
    InfiniteTowerGamePage* page = pages.infinite.Get();
    if (!page || page->IsGameOver() || !page->_currentStick) return;
    const GameObject& stick = *page->_currentStick;
    const auto* behaviour = stick.GetComponent<InfiniteTowerStickBehaviour>();
    if (!behaviour || !behaviour->Enabled()) return;
    const Vec2 c = InfiniteTowerStickBehaviour::SlotCentre(behaviour->side, behaviour->rowPosition);
    const Vec3 at = stick.transform().Position();
    // Projecting onto the stick's own right axis gives a signed distance along its length
    // whichever way the row is turned. Height is left out, and c.y holds a world z.
    const float offset = Dot(Vec3{at.x - c.x, 0, at.z - c.y}, stick.transform().Right());
    if (std::fabs(offset - Aim(page->_currentStick, InfiniteTowerStickBehaviour::kSlotLength, page->Score())) < 0.05f)
        Tap(page->world(), input);
}

}  // namespace st
