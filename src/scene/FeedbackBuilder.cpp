/*
 * Hangs reward and hint components on pages that are already built and hands each page a reference
 * to the ones it drives. Every helper makes a holder under its page, adds the component there and
 * fills its fields with the labels and images it makes. It has to run after the table and the
 * pages exist, because it reads page fields and looks objects up by path. The classic page, the
 * shared popup and the home page are required, while a stacking page that is absent or of another
 * type is skipped.
 */
#include "scene/FeedbackBuilder.h"

#include <string>

#include "classic/GamePage.h"
#include "classic/PullHint.h"
#include "feedback/BestScoresLine.h"
#include "feedback/CameraShake.h"
#include "feedback/FirstTimeHint.h"
#include "feedback/HandPicture.h"
#include "feedback/NewBestBadge.h"
#include "feedback/PerfectFlash.h"
#include "feedback/ScorePopups.h"
#include "feedback/TapHint.h"
#include "feedback/WoodDust.h"
#include "menus/GameOverPopup.h"
#include "menus/HomePage.h"
#include "runtime/World.h"
#include "scene/PagesBuilder.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/StackTowerGamePage.h"
#include "ui/RectTransform.h"

namespace st {

namespace {

using namespace style;

// Null when nothing stands at the path and also when the object there has no Text. The paths are
// built from object names, so renaming an object in a page's builder changes what is found here.
Text* LabelAt(World& world, const std::string& path) {
    GameObject* o = world.Find(path);
    return o ? o->GetComponent<Text>() : nullptr;
}

void BuildPullHint(World& world, GamePage& game) {
    GameObject& holder = MakeRect(world, game.gameObject(), "PullHint");
    auto& hint = holder.AddComponent<PullHint>();
    hint.Page = game;
    // Trail keeps the dots in the order of their numbers, PullHintDot0 first and PullHintDot6
    // last.
    for (int i = 0; i < 7; ++i) {
        GameObject& dot =
            MakePanel(world, holder, "PullHintDot" + std::to_string(i), kText, UiPlace{{0, 0}, {}, {12, 12}}, kCircle);
        hint.Trail.emplace_back(dot.GetComponent<Image>());
    }
    hint.Ring = MakePanel(world, holder, "PullHintRing", kPrimary, UiPlace{{0, 0}, {}, {60, 60}}, "ring:5")
                    .GetComponent<Image>();
    GameObject& hand = MakePanel(world, holder, "PullHintHand", kText, UiPlace{{0, 0}, {}, {66, 88}}, kHandPicture);
    // With the pivot on the fingertip, placing the hand at a point puts the finger there and not
    // the picture's centre.
    hand.GetComponent<RectTransform>()->pivot = kHandFingertip;
    hint.Hand = hand.GetComponent<Image>();
}

// A line over the stacking page, and the spot on the tower, until the player's first kept stick.
TapHint& BuildTapHint(World& world, GameObject& page, const char* key) {
    GameObject& holder = MakeRect(world, page, "TapHint");
    auto& hint = holder.AddComponent<TapHint>();
    // The stack tower and the infinite tower pass separate keys.
    hint.key = key;
    hint.Label =
        MakeLabel(world, holder, "TapHintText", TapHint::kText, {{0.5f, 0.5f}, {0, 150}, {500, 40}}, kLabel, kText)
            .gameObject();
    return hint;
}

PerfectFlash& BuildPerfectFlash(World& world, GameObject& page) {
    GameObject& holder = MakeRect(world, page, "PerfectFlash");
    auto& flash = holder.AddComponent<PerfectFlash>();
    Text& label =
        MakeLabel(world, holder, "PerfectText", PerfectFlash::kText, {{0.5f, 0.5f}, {0, 250}, {480, 80}}, 52, kPrimary);
    Text& combo = MakeLabel(world, holder, "PerfectCombo", "", {{0.5f, 0.5f}, {0, 200}, {400, 44}}, 28, kText);
    // Just the two labels are switched off. The holder stays active, and with it the PerfectFlash
    // that has to show them.
    label.gameObject().SetActive(false);
    combo.gameObject().SetActive(false);
    flash.Label = label;
    flash.Combo = combo;
    return flash;
}

// The badge stands where the popup's title stands, and hides it while shown.
NewBestBadge& BuildNewBestBadge(World& world, GameObject& popup, const char* title, Vec2 at) {
    GameObject& pill = MakePanel(world, popup, "NewBestPill", kPrimary, UiPlace{{0.5f, 0.5f}, at, {300, 64}}, "pill");
    GameObject& words = MakeRect(world, pill, "NewBestText");
    Text& text = words.AddComponent<Text>();
    text.text = NewBestBadge::kText;
    text.fontSize = 36;
    text.color = kPrimaryText;
    pill.SetActive(false);
    // The component sits beside the pill and not on it, so hiding the pill leaves the badge's own
    // object active. The zero size makes the burst a point at the pill's centre.
    GameObject& burst = MakeRect(world, popup, "NewBestBurst", UiPlace{{0.5f, 0.5f}, at, {0, 0}});
    auto& badge = burst.AddComponent<NewBestBadge>();
    badge.Badge = pill;
    // The title is looked up by name under this popup; if no child has that name, Covers stays
    // unset.
    if (Transform* covered = popup.transform().Find(title)) badge.Covers = covered->gameObject();
    return badge;
}

}  // namespace

void BuildFeedback(World& world, const PageRefs& pages) {
    GamePage& game = *pages.game;
    GameObject& popups = MakeRect(world, game.gameObject(), "ScorePopups");
    auto& rising = popups.AddComponent<ScorePopups>();
    rising.Score = game.ScoreText;
    rising.color = Hex(0xFFD36B);  // warmer than the score, and clear on wood and sky alike
    game.ScorePopups = rising;
    BuildPullHint(world, game);
    game.Shake = world.CreateObject("CameraShake").AddComponent<CameraShake>();
    // The table must have been built before this, since the dust takes it as its floor.
    world.CreateObject("WoodDust").AddComponent<WoodDust>().Floor = world.Find("Table");

    // The cast gives null for a null page as well as for one of another type, so both cases pass
    // over the block.
    if (auto* stack = dynamic_cast<StackTowerGamePage*>(pages.stack)) {
        stack->Hint = BuildTapHint(world, stack->gameObject(), FirstTimeHint::kStackTapKey);
        stack->Perfect = BuildPerfectFlash(world, stack->gameObject());
    }
    if (auto* infinite = dynamic_cast<InfiniteTowerGamePage*>(pages.infinite)) {
        infinite->Hint = BuildTapHint(world, infinite->gameObject(), FirstTimeHint::kInfiniteTapKey);
        infinite->GameOverBestText =
            LabelAt(world, "Canvas/InfiniteTowerGamePage/InfiniteGameOverPopup/InfiniteScoreLabel");
        // The badge is built inside the popup, so without one NewBest stays unset.
        if (GameObject* over = infinite->GameOverPopup.Get())
            infinite->NewBest = BuildNewBestBadge(world, *over, "InfiniteGameOverTitle", {0, 140});
    }

    GameOverPopup& popup = *pages.popup;
    popup.GameOverBestText = LabelAt(world, "Canvas/GameOverPopup/ScoreLabel");
    popup.NewBest = BuildNewBestBadge(world, popup.gameObject(), "Title", {0, 270});

    GameObject& home = pages.home->gameObject();
    MakeLabel(world, home, "BestScores", "", {{0.5f, 0.5f}, {0, 352}, {500, 28}}, kSmall, kMuted)
        .gameObject()
        .AddComponent<BestScoresLine>();
}

}  // namespace st
