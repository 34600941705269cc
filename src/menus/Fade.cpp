#include "menus/Fade.h"

#include <vector>

#include "core/GameContext.h"
#include "runtime/Debug.h"
#include "runtime/Overlay.h"
#include "runtime/World.h"

namespace st {

namespace {

bool Exists(const GameObject* o) { return o && !o->IsDestroyed(); }

// One game's fades: those that woke in its live scenes, and the one last found. Handles to
// destroyed ones read as none.
struct GameFades {
    std::vector<Ref<Fade>> woken;
    Ref<Fade> found;  // none once its component is destroyed, then searched again
};

GameFades& Fades() { return GameContext::Current().Local<GameFades>(); }

}  // namespace

Fade* Fade::FindInScene() {
    auto& fades = Fades().woken;
    std::erase_if(fades, [](const Ref<Fade>& f) { return !f || f->gameObject().IsDestroyed(); });
    return fades.empty() ? nullptr : fades.front().Get();
}

void Fade::ChangeState(bool opaque, GameObject* target, std::string action) {
    Ref<Fade>& found = Fades().found;
    if (!found || found->gameObject().IsDestroyed()) found = FindInScene();
    Fade* fade = found.Get();
    if (!fade) {
        Debug::Log(kNotFound);
        return;
    }
    fade->fireEvent = Exists(target) && !action.empty();
    fade->target = target;
    fade->action = std::move(action);
    fade->start = true;
    fade->color.a = opaque ? 1.0f : 0.0f;
    fade->opaque = opaque;
}

void Fade::Awake() { Fades().woken.emplace_back(this); }

void Fade::Update() {
    if (!start) return;
    // A fade of no time reaches its end in its first frame.
    const float step = fadeTime > 0 ? world().DeltaTime() / fadeTime : 1.0f;
    if (opaque && color.a > 0) {
        color.a -= step;
        return;
    }
    if (!opaque && color.a < 1) {
        color.a += step;
        return;
    }
    // Over, and the frame that reached the end has been drawn: the message goes now, once.
    if (fireEvent && Exists(target.Get())) {
        fireEvent = false;
        target->SendMessage(action);
    }
}

void Fade::OnOverlay(Overlay& overlay) {
    if (!start || color.a <= 0) return;
    const Vec2 screen = world().ScreenSize();
    overlay.DrawTexture(0, 0, screen.x, screen.y, tex, color, kDepth);
}

}  // namespace st
