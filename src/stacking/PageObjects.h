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

/// How many components of type T the object and its children hold; 0 without the object.
template <class T>
int CountUnder(const Ref<GameObject>& o) {
    return o ? static_cast<int>(o->GetComponentsInChildren<T>().size()) : 0;
}

}  // namespace st::page_objects
