#pragma once
// What the stacking pages do with the scene objects they hold, each a handle that may be none.
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st::page_objects {

inline void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}

/// Destroys the object, if any, and lets the handle go.
inline void Destroy(World& world, Ref<GameObject>& o) {
    if (o) world.Destroy(*o);
    o = {};
}

}  // namespace st::page_objects
