/*
 * Builds a dimmed layer over the page, with a card and two buttons that call Stay and Leave on the
 * LeaveGameQuestion at its root. What is made later lies on top, so the cover has to come before
 * the card and the buttons, or it would take their presses.
 */
#include "scene/LeaveQuestionBuilder.h"

#include "menus/LeaveGameQuestion.h"
#include "runtime/World.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"

namespace st {

using namespace style;

LeaveGameQuestion& MakeLeaveQuestion(World& world, GameObject& page, Component& game) {
    GameObject& root = MakePanel(world, page, "LeaveQuestion", kDim);
    // A control over the whole page that does nothing: no press reaches a stick or the play area under it.
    MakeRect(world, root, "LeaveQuestionCover").AddComponent<Button>();
    auto& question = root.AddComponent<LeaveGameQuestion>();
    question.Page = game;
    MakeCard(world, root, "LeaveQuestionPanel", UiPlace{{0.5f, 0.5f}, {}, {440, 340}});
    MakeLabel(world, root, "LeaveQuestionTitle", LeaveGameQuestion::kQuestion, {{0.5f, 0.5f}, {0, 110}, {400, 56}}, 36,
              kCardText);
    MakeLabel(world, root, "LeaveQuestionText", "The game in play will end here.", {{0.5f, 0.5f}, {0, 62}, {400, 30}},
              kSmall, kCardMuted);
    MakeButton(world, root, "KeepPlayingButton", "KEEP PLAYING", {{0.5f, 0.5f}, {0, -20}, {340, kControlHeight}},
               ButtonStyle::Primary)
        .AddListener(question, [](LeaveGameQuestion& q) { q.Stay(); });
    MakeButton(world, root, "LeaveButton", "LEAVE", {{0.5f, 0.5f}, {0, -120}, {220, 72}}, ButtonStyle::OnCard)
        .AddListener(question, [](LeaveGameQuestion& q) { q.Leave(); });
    // The question component sits on the very object that is switched off here, so it has to be
    // asked from outside, through the returned reference.
    root.SetActive(false);
    return question;
}

}  // namespace st
