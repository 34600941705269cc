#include "app/RunObserver.h"

#include <algorithm>

#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "platform/World.h"

namespace st {

void RunObserver::AfterFrame(World& world) {
    GameObject* pageObject = world.Find("Canvas/GamePage");
    GamePage* page = pageObject ? pageObject->GetComponent<GamePage>() : nullptr;
    if (!page) return;
    if (page->_gameover && !wasOver_) scores_.push_back(page->_score);
    wasOver_ = page->_gameover;

    if (page->Tower.Get() != tower_.Get()) {
        // A new game: measure from where its sticks stand now. Drift is the worst of any game.
        tower_ = page->Tower;
        sticks_.clear();
        Transform* child = tower_ ? tower_->transform().Find("Tower") : nullptr;
        if (auto* list = child ? child->gameObject().GetComponent<Tower>() : nullptr)
            for (auto& s : list->Sticks)
                if (s) sticks_.push_back({s, s->transform().Position()});
    }
    for (Watched& w : sticks_) {
        if (w.gone || w.touched) continue;
        GameObject* s = w.stick.Get();
        if (!s) {
            w.gone = true;
            ++fallen_;
            continue;
        }
        if (auto* b = s->GetComponent<StickBehaviour>(); b && b->Touched) {
            w.touched = true;
            continue;
        }
        maxDrift_ = std::max(maxDrift_, static_cast<double>(Distance(s->transform().Position(), w.start)));
    }
}

}  // namespace st
