/*
 * Joins the stored bests of the listed modes into one text and sets it on the object's Text, if it
 * has one, at each enable.
 */
#include "feedback/BestScoresLine.h"

#include "feedback/BestScore.h"
#include "runtime/GameObject.h"
#include "runtime/PreferenceStore.h"
#include "runtime/World.h"
#include "ui/UiElements.h"

namespace st {

std::string BestScoresLine::Compose(const PreferenceStore& prefs) {
    struct Game {
        const char* mode;
        const char* name;  // as its control on the home page says
    };
    static constexpr Game kGames[] = {{"solo", "SOLO"}, {"stack_tower", "STACK"}, {"infinite_tower", "INFINITE"}};
    std::string line;
    for (const Game& g : kGames) {
        const int best = BestScore::Stored(prefs, g.mode);
        if (best <= 0) continue;
        // Chosen by what is already written, not by position: with no solo best, a stack best of
        // 12 still opens the line with BEST.
        line += line.empty() ? "BEST  " : "  \u00b7  ";
        line += std::string(g.name) + " " + std::to_string(best);
    }
    return line;
}

void BestScoresLine::OnEnable() {
    if (auto* text = gameObject().GetComponent<Text>()) text->text = Compose(world().prefs());
}

}  // namespace st
