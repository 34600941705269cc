/*
 * Gathers the three typed handles into one list in the fixed order classic, stack, infinite,
 * leaving out those that read as none, so it can be empty.
 */
#include "scene/GamePages.h"

#include "classic/GamePage.h"
#include "stacking/InfiniteTowerGamePage.h"
#include "stacking/StackTowerGamePage.h"

namespace st {

std::vector<IGamePage*> GamePages::Games() const {
    std::vector<IGamePage*> games;
    if (GamePage* page = classic.Get()) games.push_back(page);
    if (StackTowerGamePage* page = stack.Get()) games.push_back(page);
    if (InfiniteTowerGamePage* page = infinite.Get()) games.push_back(page);
    return games;
}

}  // namespace st
