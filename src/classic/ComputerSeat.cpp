#include "classic/ComputerSeat.h"

#include <cstdint>
#include <vector>

#include "classic/GamePage.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "match/ComputerChoice.h"
#include "runtime/Camera.h"
#include "runtime/Debug.h"
#include "runtime/World.h"

namespace st {

void ComputerSeat::TurnBegins(GamePage& page, int side) { page.StartRoutine(Play(page, side)); }

Routine ComputerSeat::Play(GamePage& page, int side) {
    co_await WaitSeconds{ComputerChoice::kThinkSeconds};
    // The list of the tower held at this moment; held weakly, as a new game may destroy that tower.
    Ref<Tower> list(page.TowerList());
    if (!list) co_return;
    std::vector<std::uint8_t> standing;
    standing.reserve(list->Sticks.size());
    for (const Ref<GameObject>& entry : list->Sticks) standing.push_back(entry ? 1 : 0);
    const int index = ComputerChoice::PickStick(standing, page.world().random());
    if (index < 0) {
        // A long game can leave no stick it may push: it passes, or the player would wait for ever.
        Debug::Log("AI found no stick to push");
        if (page.Match().SideToPlay() == side && page.Match().SeatToPlay() == SeatKind::Computer) page.SwitchTurn();
        co_return;
    }
    // A new game may have begun while it thought: then the move is not its own to make.
    if (page.Play(side, Move::Take(index)) != Refusal::None) co_return;
    Ref<GameObject> chosen = list->Sticks[static_cast<std::size_t>(index)];
    std::optional<float> viewYaw;
    if (Camera* camera = page.world().MainCamera()) viewYaw = camera->transform().EulerAngles().y;
    const Vec3 direction = ComputerChoice::PushDirection(chosen->transform().Position(), viewYaw);
    if (auto* stick = chosen->GetComponent<StickBehaviour>()) stick->ChangeColor(kPushedColor);

    for (int step = 0; step < ComputerChoice::kPushSteps; ++step) {
        // Its tower replaced by a new game, or its stick gone: the steps left pass at once.
        if (!list || list.Get() != page.TowerList()) continue;
        Ref<GameObject> entry = list->Sticks[static_cast<std::size_t>(index)];
        if (!entry) continue;
        const Vec3 to = entry->transform().Position() + direction * ComputerChoice::kPushStep;
        page.Play(side, page.DragTo(index, to));
        co_await WaitSeconds{ComputerChoice::kStepSeconds};
    }
}

}  // namespace st
