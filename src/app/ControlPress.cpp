/*
 * Finds a control by its path in the world and puts the pointer down at its screen centre, leaving
 * the release to the caller.
 */
#include "app/ControlPress.h"

#include "runtime/GameObject.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"

namespace st {

bool Shown(const World& world, const char* path) {
    const GameObject* o = world.Find(path);
    return o && o->ActiveInHierarchy();
}

std::optional<Vec2> PressControl(World& world, Input& input, const char* path) {
    GameObject* o = world.Find(path);
    if (!o || !o->ActiveInHierarchy()) return std::nullopt;
    const auto* rt = o->GetComponent<RectTransform>();
    // Without a RectTransform there is no rectangle to aim at.
    if (!rt) return std::nullopt;
    const Vec2 at = rt->ScreenRect().Center();
    input.PointerDown(at);
    return at;
}

}  // namespace st
