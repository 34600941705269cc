#include "app/RunObserver.h"

#include <algorithm>

#include "app/RunReport.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "ui/UiElements.h"
#include "ui/UiRoots.h"

namespace st {

RunObserver::~RunObserver() { Detach(); }

void RunObserver::Detach() {
    if (canvas_)
        for (IGamePage* page : pages_) page->SetWatcher(nullptr);
    pages_.clear();
}

void RunObserver::Attach(World& world) {
    Detach();
    const GamePages* pages = GamePages::Of(world);
    GameObject* canvas = UiRoots::Front(world);
    if (!canvas || !pages) return;
    canvas_ = canvas;
    pages_ = pages->Games();
    for (IGamePage* page : pages_) page->SetWatcher(this);
    classic_ = pages->classic;
    // A tap on the play area is the stacking player's move: it drops the sliding stick.
    for (const Ref<Button>& area : {pages->controls.stackTapArea, pages->controls.infiniteTapArea})
        if (Button* button = area.Get()) button->AddListener([taps = taps_] { ++*taps; });
}

void RunObserver::PlanGames(int games) { warmGames_ = games >= 500 ? 50 : std::max(1, games / 10); }

void RunObserver::GameStarted(const IGamePage&) {
    ++started_;
    moved_ = false;
    tapsAtStart_ = *taps_;
}

void RunObserver::GameOver(const IGamePage&, int score) {
    scores_.push_back(score);
    // A stick may have been taken in this very frame, before the drift watch has seen it.
    if (!moved_ && !TouchedAny() && *taps_ == tapsAtStart_) ++earlyOvers_;
}

void RunObserver::AfterFrame(World& world) {
    if (!canvas_) Attach(world);
    WatchDrift();
    bodies_.Check(world);
    if (!warmRss_ && warmGames_ > 0 && GamesOver() >= warmGames_) warmRss_ = ResidentMb();
}

bool RunObserver::TouchedAny() const {
    return std::any_of(sticks_.begin(), sticks_.end(),
                       [](const Watched& w) { return w.behaviour && w.behaviour->Touched; });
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
        if (w.behaviour && w.behaviour->Touched) {
            moved_ = true;
            ++touched_;
            return true;
        }
        // A stick at rest has not moved since it was last measured.
        const std::uint64_t version = s->transform().WorldVersion();
        if (version == w.measuredAt) return false;
        w.measuredAt = version;
        maxDrift_ = std::max(maxDrift_, static_cast<double>(Distance(s->transform().Position(), w.start)));
        return false;
    });
}

}  // namespace st
