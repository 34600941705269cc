#include "app/RunObserver.h"

#include <algorithm>

#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "runtime/World.h"

namespace st {

RunObserver::~RunObserver() { Detach(); }

void RunObserver::Detach() {
    if (canvas_)
        for (IGamePage* page : pages_) page->SetWatcher(nullptr);
    pages_.clear();
}

void RunObserver::Attach(World& world) {
    Detach();
    GameObject* canvas = world.Find("Canvas");
    canvas_ = canvas;
    if (!canvas) return;
    pages_ = canvas->GetComponentsInChildren<IGamePage>();
    for (IGamePage* page : pages_) page->SetWatcher(this);
    GameObject* classic = world.Find("Canvas/GamePage");
    classic_ = classic ? classic->GetComponent<GamePage>() : nullptr;
}

void RunObserver::GameStarted(const IGamePage&) { ++started_; }

void RunObserver::GameOver(const IGamePage&, int score) { scores_.push_back(score); }

void RunObserver::AfterFrame(World& world) {
    if (!canvas_) Attach(world);
    WatchDrift();
}

void RunObserver::WatchDrift() {
    GamePage* page = classic_.Get();
    if (!page) return;
    if (page->Tower.Get() != tower_.Get()) {
        // A new game: measure from where its sticks stand now. Drift is the worst of any game.
        tower_ = page->Tower;
        sticks_.clear();
        if (Tower* list = page->TowerList())
            for (auto& s : list->Sticks)
                if (s)
                    sticks_.push_back({s, s->GetComponent<StickBehaviour>(), s->transform().Position(),
                                       s->transform().WorldVersion()});
    }
    std::erase_if(sticks_, [this](Watched& w) {
        GameObject* s = w.stick.Get();
        if (!s) {
            ++fallen_;
            return true;
        }
        if (w.behaviour && w.behaviour->Touched) return true;
        // A stick at rest has not moved since it was last measured.
        const std::uint64_t version = s->transform().WorldVersion();
        if (version == w.measuredAt) return false;
        w.measuredAt = version;
        maxDrift_ = std::max(maxDrift_, static_cast<double>(Distance(s->transform().Position(), w.start)));
        return false;
    });
}

}  // namespace st
