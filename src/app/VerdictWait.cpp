/*
 * Has a built-in player hold off while the boards' status line shows a submission still under way,
 * counting the frames spent waiting.
 */
#include "app/VerdictWait.h"

#include "boards/ScoreSubmission.h"
#include "runtime/World.h"

namespace st {

bool VerdictWait::Waiting(const World& world) {
    const GameObject* boards = world.Find("Boards");
    const ScoreSubmission* sender = boards ? boards->GetComponent<ScoreSubmission>() : nullptr;
    if (!sender || frames_ >= kMaxFrames) return false;
    const std::string& line = sender->Status();
    // Only the line's beginning is compared, so whatever follows the word doesn't matter.
    if (line.rfind("sending", 0) != 0 && line.rfind("verifying", 0) != 0) return false;
    ++frames_;
    return true;
}

}  // namespace st
