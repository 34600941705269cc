#include "menus/Fade.h"

#include <vector>

#include "runtime/Debug.h"
#include "runtime/Overlay.h"
#include "runtime/World.h"

namespace st {

namespace {

bool Exists(const GameObject* o) { return o && !o->IsDestroyed(); }

// The fades that woke in a live scene; handles to destroyed ones read as none.
std::vector<Ref<Fade>>& WokenFades() {
    static std::vector<Ref<Fade>> fades;
    return fades;
}

}  // namespace

Fade* Fade::FindInScene() {
    auto& fades = WokenFades();
    std::erase_if(fades, [](const Ref<Fade>& f) { return !f || f->gameObject().IsDestroyed(); });
    return fades.empty() ? nullptr : fades.front().Get();
}

void Fade::ChangeState(bool opaque, GameObject* target, std::string action) {
    if (!_fade || _fade->gameObject().IsDestroyed()) _fade = FindInScene();
    Fade* fade = _fade.Get();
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

void Fade::Awake() { WokenFades().emplace_back(this); }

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
