#include "menus/Reset.h"

#include "menus/Fade.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

// Messages are not copied with a component: each copy registers its own as it wakes.
void Reset::Awake() {
    OnMessage(kFinished, [this] { OnFadeFinished(); });
}

void Reset::OnClick() { Fade::ChangeState(false, &gameObject(), kFinished); }

void Reset::OnFadeFinished() { world().LoadScene(kScene); }

}  // namespace st
