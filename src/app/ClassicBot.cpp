#include "app/ClassicBot.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ControlPress.h"
#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/IGameOverPopup.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"

namespace st {

namespace {
constexpr float kPullDistance = 5.0f;  // far enough that the stick falls clear of the tower
constexpr float kPullPerFrame = 0.06f;
constexpr float kAxisUnitsPerScreenWidth = 90.0f;  // Input's "Mouse X" scale

struct Candidate {
    GameObject* stick;
    int row;
    bool middle;
};
}  // namespace

bool ClassicBot::MyTurn(const GamePage& page) const {
    if (page.Mode() == "pva") return page.CurrentTurn() == "PLAYER";
    return !page.TouchIsBlocked();
}

bool ClassicBot::PressButton(World& world, Input& input, const char* path) {
    const std::optional<Vec2> at = PressControl(world, input, path);
    if (!at) return false;
    pointer_ = *at;
    releaseButton_ = true;
    return true;
}

bool ClassicBot::ChooseStick(World& world, GamePage& page, Input& input) {
    if (!page.Tower) return false;
    Tower* list = page.TowerList();
    Camera* camera = world.MainCamera();
    PhysicsSystem* physics = world.Physics();
    if (!list || !camera || !physics) return false;
    const Transform& tower = page.Tower->transform();

    // Which rows are whole, and which slots of each still stand where they were put.
    struct RowInfo {
        GameObject* middle = nullptr;
        std::vector<GameObject*> edges;
    };
    std::vector<RowInfo> rows(static_cast<std::size_t>(page.TopRow + 1));
    for (auto& entry : list->Sticks) {
        GameObject* s = entry.Get();
        if (!s) continue;
        auto* behaviour = s->GetComponent<StickBehaviour>();
        if (!behaviour || behaviour->row <= 0 || behaviour->row >= page.TopRow) continue;
        const Vec3 local = tower.InverseTransformPoint(s->transform().Position());
        const float expectedY = static_cast<float>(behaviour->row + 4) * 0.75f;
        if (std::fabs(local.y - expectedY) > 0.1f) continue;  // tilted or sunk: leave it alone
        auto& info = rows[static_cast<std::size_t>(behaviour->row)];
        if (std::fabs(local.x) + std::fabs(local.z) < 0.5f)
            info.middle = s;
        else
            info.edges.push_back(s);
    }
    // A whole row gives up its middle; a middle with one edge gives up the edge. Either way a
    // centred stick still carries the rows above.
    std::vector<Candidate> candidates;
    for (int r = 1; r < page.TopRow; ++r) {
        auto& info = rows[static_cast<std::size_t>(r)];
        if (info.middle && info.edges.size() == 2) candidates.push_back({info.middle, r, true});
        if (info.middle && info.edges.size() == 1) candidates.push_back({info.edges[0], r, false});
    }
    // Nothing safe within reach: take a risk, as a player would, rather than stall the game.
    std::vector<Candidate> risky;
    for (int r = 1; r < page.TopRow; ++r) {
        auto& info = rows[static_cast<std::size_t>(r)];
        if (info.middle) risky.push_back({info.middle, r, true});
        for (GameObject* e : info.edges) risky.push_back({e, r, false});
    }
    auto shuffle = [this](std::vector<Candidate>& v) {
        for (std::size_t i = v.size(); i > 1; --i)
            std::swap(v[i - 1], v[static_cast<std::size_t>(random_.Range(0, static_cast<int>(i)))]);
    };
    shuffle(candidates);
    shuffle(risky);
    candidates.insert(candidates.end(), risky.begin(), risky.end());
    const Vec2 screen = world.ScreenSize();
    for (const Candidate& c : candidates) {
        const Transform& t = c.stick->transform();
        const Vec3 axis = t.Right();  // the stick's long axis
        const Vec3 camPos = camera->transform().Position();
        // Pull toward the end nearer the camera; aim anywhere along the stick that shows.
        const float sign = Distance(t.Position() + axis, camPos) < Distance(t.Position() - axis, camPos) ? 1.0f : -1.0f;
        for (float along : {1.8f, 1.2f, 0.5f, -0.5f, -1.2f, -1.8f}) {
            const Vec3 end = t.Position() + axis * (along * sign);
            const Vec3 onScreen = camera->WorldToScreenPoint(end, screen);
            if (onScreen.z <= 0 || onScreen.x < 0 || onScreen.y < 0 || onScreen.x > screen.x || onScreen.y > screen.y)
                continue;
            const Vec2 point{onScreen.x, onScreen.y};
            if (physics->Pick(camera->ScreenPointToRay(point, screen), camera->farClip) != c.stick) continue;
            // Pull toward the end we hold: the pointer moves in the tower's frame, 0.1 world
            // units per axis unit.
            const Vec3 inTower = tower.Rotation().Inverse() * (axis * sign);
            const float pixelsPerUnit = screen.x / kAxisUnitsPerScreenWidth / 0.1f;
            step_ = Vec2{inTower.x, inTower.z} * (kPullPerFrame * pixelsPerUnit);
            dragFrames_ = static_cast<int>(kPullDistance / kPullPerFrame);
            pointer_ = point;
            held_ = Ref<GameObject>(c.stick);
            input.PointerDown(pointer_);
            return true;
        }
    }
    return false;
}

void ClassicBot::Feed(World& world, Input& input) {
    if (releaseButton_) {
        input.PointerUp(pointer_);
        releaseButton_ = false;
        return;
    }
    if (done_) return;
    GameObject* pageObject = world.Find("Canvas/GamePage");
    GamePage* page = pageObject ? pageObject->GetComponent<GamePage>() : nullptr;
    if (!page || !pageObject->ActiveInHierarchy()) return;
    if (wait_ > 0) {
        --wait_;
        return;
    }

    if (page->IsGameOver() && state_ != State::GameOver && state_ != State::AwaitBonus && state_ != State::Restart) {
        if (state_ == State::Drag || state_ == State::Release) input.PointerUp(pointer_);
        state_ = State::GameOver;
        ++gamesEnded_;
        wait_ = 60;
        return;
    }

    switch (state_) {
        case State::Settle:
            if (!MyTurn(*page)) return;
            if (ChooseStick(world, *page, input)) {
                state_ = State::Drag;
            } else {
                wait_ = 30;  // nothing safe to take now: let the tower settle and look again
            }
            return;
        case State::Drag:
            if (dragFrames_-- > 0 && held_) {
                pointer_ = pointer_ + step_;
                input.PointerMove(pointer_);
                return;
            }
            input.PointerUp(pointer_);
            state_ = State::AwaitStick;
            wait_ = 0;
            dragFrames_ = 240;  // give up waiting for the stick after four seconds
            return;
        case State::Release:
        case State::AwaitStick:
            // The stick reaches the table, goes, and a new one is put on top; let it land.
            if (held_ && dragFrames_-- > 0) return;
            state_ = State::Settle;
            wait_ = 75;
            return;
        case State::GameOver: {
            Component* popup = page->GameOverPopup.Get();
            const bool solo = popup && popup->gameObject().ActiveInHierarchy();
            if (solo && options_.takeBonus && PressButton(world, input, "Canvas/GameOverPopup/GameOverBonusButton")) {
                state_ = State::AwaitBonus;
                dragFrames_ = 60 * 60;
                return;
            }
            state_ = State::Restart;
            return;
        }
        case State::AwaitBonus: {
            auto* popup = dynamic_cast<IGameOverPopup*>(page->GameOverPopup.Get());
            if (popup && !popup->HasWatchedAds() && dragFrames_-- > 0) return;
            state_ = State::Restart;
            wait_ = 30;
            return;
        }
        case State::Restart:
            if (gamesEnded_ >= options_.games) {
                done_ = true;
                return;
            }
            if (PressButton(world, input, "Canvas/GameOverPopup/GameOverRestartButton") ||
                PressButton(world, input, "Canvas/GamePage/FinalPopup/FinalRestartButton")) {
                state_ = State::Settle;
                wait_ = 60;
            }
            return;
    }
}

}  // namespace st
