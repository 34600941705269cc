/*
 * Finds the middle of a control's on-screen rectangle and puts the pointer down there, giving
 * nullopt when it cannot.
 */
#include "app/ControlPress.h"

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"

namespace st {

bool Shown(const GameObject* o) { return o && o->ActiveInHierarchy(); }

bool Shown(const Component* c) { return c && Shown(&c->gameObject()); }

std::optional<Vec2> PressControl(Input& input, const Component* control) {
    // This also rules out a null control, which the next line would dereference.
    if (!Shown(control)) return std::nullopt;
    const auto* rt = control->gameObject().GetComponent<RectTransform>();
    if (!rt) return std::nullopt;
    const Vec2 at = rt->ScreenRect().Center();
    input.PointerDown(at);
    return at;
}

}  // namespace st
