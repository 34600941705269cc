#include "app/ClassicBot.h"

#include <algorithm>
#include <cmath>

#include "app/ControlPress.h"
#include "app/StickAim.h"
#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "core/IGameOverPopup.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "ui/UiElements.h"

namespace st {

namespace {
constexpr float kProbeDistance = 0.6f;  // pulled slowly first, to see whether the tower minds
constexpr float kProbePerFrame = 0.015f;
constexpr float kPullPerFrame = 0.05f;
constexpr float kNoReturn = 3.0f;         // pulled this far, the stick is out sooner than back in
constexpr float kDisturbed = 0.6f;        // another stick moved this far since the press: back off
constexpr float kStillPerFrame = 0.005f;  // a tower moving less than this per frame stands still
constexpr int kStillFrames = 20;
constexpr int kMaxSettleFrames = 120;   // a tower that never quite stops is played on anyway
constexpr int kMaxTries = 2;            // sticks backed off from before the next is pulled through
constexpr int kBonusAppears = 10 * 60;  // frames for a bonus advertisement to come up, or it has failed

struct Candidate {
    GameObject* stick;
    float rank;
};
}  // namespace

bool ClassicBot::MyTurn(const GamePage& page) const {
    if (page.Mode() == "pva") return page.CurrentTurn() == "PLAYER";
    return !page.TouchIsBlocked();
}

bool ClassicBot::PressButton(Input& input, const Component* control) {
    const std::optional<Vec2> at = PressControl(input, control);
    if (!at) return false;
    pointer_ = *at;
    releaseButton_ = true;
    return true;
}

bool ClassicBot::Calm(const TowerSight& now) {
    stillFrames_ = now.MovedSince(lastLook_) < kStillPerFrame ? stillFrames_ + 1 : 0;
    ++settleFrames_;
    return stillFrames_ >= kStillFrames || settleFrames_ >= kMaxSettleFrames;
}

bool ClassicBot::ChooseStick(World& world, GamePage& page, Input& input, const TowerSight& sight) {
    const Transform& tower = page.Tower->transform();

    // A row keeps carrying the rows above while its middle stays, or while both its sides do:
    // a side stick of a whole row first, then the other side, then the middle of a whole row. A
    // row down to its last support is never touched while anything else is left.
    const std::vector<TowerSight::Row> rows = sight.Rows(page.TopRow);
    const auto shunned = [this](GameObject* s) {
        return std::any_of(shunned_.begin(), shunned_.end(), [s](const Ref<GameObject>& r) { return r.Get() == s; });
    };
    std::vector<Candidate> candidates;
    for (int r = 1; r < page.TopRow; ++r) {
        const TowerSight::Row& row = rows[static_cast<std::size_t>(r)];
        // Among safe sticks the lower rows are the firmer; a risk is best taken high, where least
        // stands above it to fall. Chance orders the rest.
        const float depth = static_cast<float>(page.TopRow - r) / static_cast<float>(page.TopRow);
        const auto add = [&](GameObject* s, float rank) {
            rank += rank >= 1 ? 0.3f * depth : 0.6f * (1 - depth);
            if (shunned(s)) rank -= 4;  // tried last, in the same order
            candidates.push_back({s, rank + random_.Range(0.0f, 0.5f)});
        };
        if (!row.disturbed && row.middle && row.edges.size() == 2) {
            for (GameObject* e : row.edges) add(e, 2);
            add(row.middle, 1);
        } else if (!row.disturbed && row.middle && row.edges.size() == 1) {
            add(row.edges[0], 3);
            add(row.middle, 0);
        } else {
            // The last support of its row: those above drop straight onto the row below when it is a middle.
            if (row.middle) add(row.middle, row.edges.empty() && !row.disturbed ? 0.2f : 0);
            for (GameObject* e : row.edges) add(e, 0);
        }
    }
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.rank > b.rank; });
    for (const Candidate& c : candidates) {
        const std::optional<StickAim> aim = AimAtStick(world, tower, *c.stick);
        if (!aim) continue;
        unitStep_ = aim->pixelsPerUnit;
        pulled_ = 0;
        pointer_ = aim->press;
        held_ = Ref<GameObject>(c.stick);
        pressLook_ = sight;
        // After a few tries that all moved the tower, a player takes the best risk and sees it through.
        committed_ = static_cast<int>(shunned_.size()) >= kMaxTries;
        input.PointerDown(pointer_);
        return true;
    }
    return false;
}

void ClassicBot::Drag(Input& input, const TowerSight& sight) {
    if (!held_) {  // gone already (it fell clear)
        input.PointerUp(pointer_);
        state_ = State::AwaitStick;
        awaitFrames_ = 0;
        return;
    }
    const float moved = sight.MovedSince(pressLook_, held_.Get());
    if (state_ == State::Drag && !committed_ && pulled_ < kNoReturn && moved > kDisturbed) {
        // The tower leans on this stick: ease it back in and leave it be.
        shunned_.emplace_back(held_.Get());
        state_ = State::PushBack;
    }
    if (state_ == State::PushBack) {
        const float step = std::min(kProbePerFrame * 2, pulled_);
        pulled_ -= step;
        pointer_ = pointer_ - unitStep_ * step;
        input.PointerMove(pointer_);
        if (pulled_ <= 0) {
            input.PointerUp(pointer_);
            held_ = nullptr;
            state_ = State::Settle;
            stillFrames_ = settleFrames_ = 0;
        }
        return;
    }
    if (pulled_ >= kFullPull) {
        input.PointerUp(pointer_);
        state_ = State::AwaitStick;
        awaitFrames_ = 0;
        return;
    }
    const float step = pulled_ < kProbeDistance ? kProbePerFrame : kPullPerFrame;
    pulled_ += step;
    pointer_ = pointer_ + unitStep_ * step;
    input.PointerMove(pointer_);
}

const char* ClassicBot::Waiting() const {
    if (!pageShown_) return "a game page";
    switch (state_) {
        case State::Settle: return myTurn_ ? "a stick it can take" : "its turn";
        case State::Drag:
        case State::PushBack:
        case State::AwaitStick: return "a pulled stick to come out";
        case State::AwaitBonus: return kWaitingForAd;
        case State::GameOver:
        case State::Restart: break;
    }
    return "the restart control";
}

void ClassicBot::Feed(World& world, Input& input) {
    if (releaseButton_) {
        input.PointerUp(pointer_);
        releaseButton_ = false;
        return;
    }
    if (done_) return;
    const GamePages* pages = GamePages::Of(world);
    GamePage* page = pages ? pages->classic.Get() : nullptr;
    pageShown_ = Shown(page);
    if (!pageShown_) return;
    Tower* list = page->TowerList();
    lastLook_ = sight_;
    if (page->Tower && list) sight_.Look(page->Tower->transform(), list->Sticks);
    const TowerSight& sight = sight_;
    if (wait_ > 0) {
        --wait_;
        return;
    }

    if (page->IsGameOver() && state_ != State::GameOver && state_ != State::AwaitBonus && state_ != State::Restart) {
        if (state_ == State::Drag || state_ == State::PushBack) input.PointerUp(pointer_);
        state_ = State::GameOver;
        ++gamesEnded_;
        verdict_.GameEnded();
        wait_ = 60;
        return;
    }

    switch (state_) {
        case State::Settle:
            myTurn_ = MyTurn(*page);
            if (!list || !Calm(sight) || !myTurn_) return;
            if (ChooseStick(world, *page, input, sight)) {
                state_ = State::Drag;
            } else {
                stillFrames_ = settleFrames_ = 0;  // nothing within reach: look again later
            }
            return;
        case State::Drag:
        case State::PushBack: Drag(input, sight); return;
        case State::AwaitStick:
            // The stick reaches the table, goes, and a new one is put on top; then the tower settles.
            if (held_ && awaitFrames_++ < 120) return;
            if (!held_) shunned_.clear();  // the tower changed: what moved before may not now
            state_ = State::Settle;
            stillFrames_ = settleFrames_ = 0;
            wait_ = 15;
            return;
        case State::GameOver: {
            Component* popup = page->GameOverPopup.Get();
            const bool solo = popup && popup->gameObject().ActiveInHierarchy();
            if (solo && options_.takeBonus && PressButton(input, pages->controls.gameOverBonus.Get())) {
                state_ = State::AwaitBonus;
                awaitFrames_ = kBonusAppears;
                return;
            }
            state_ = State::Restart;
            return;
        }
        case State::AwaitBonus: {
            // An advertisement on screen plays out; one that never comes up has failed, and a person
            // would not wait long for it.
            auto* popup = dynamic_cast<IGameOverPopup*>(page->GameOverPopup.Get());
            const bool playing = Shown(pages->adCard.Get());
            if (popup && !popup->HasWatchedAds() && (playing || awaitFrames_-- > 0)) return;
            state_ = State::Restart;
            wait_ = 30;
            return;
        }
        case State::Restart:
            if (!page->IsGameOver()) {  // a new game began without this player's press (online, a rematch)
                state_ = State::Settle;
                shunned_.clear();
                stillFrames_ = settleFrames_ = 0;
                wait_ = 60;
                return;
            }
            if (verdict_.Waiting(world)) return;
            if (gamesEnded_ >= options_.games) {
                done_ = true;
                return;
            }
            // Pressed, the new game may wait for an advertisement (or a fresh scene): this state
            // lasts until it has begun.
            if (!PressButton(input, pages->controls.gameOverRestart.Get()))
                PressButton(input, pages->controls.classicFinalRestart.Get());
            return;
    }
}

}  // namespace st
