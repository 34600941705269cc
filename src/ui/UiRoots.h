#pragma once
// The scene's UI root by type: the canvas drawn and pressed over the 3D scene, filed in the
// world by whoever builds the scene. None where it filed none.
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

struct UiRoots {
    Ref<GameObject> front;

    static GameObject* Front(const World& world) {
        const UiRoots* roots = world.FindRegistry<UiRoots>();
        return roots ? roots->front.Get() : nullptr;
    }
    static void FileFront(World& world, GameObject& canvas) { world.Registry<UiRoots>().front = canvas; }
};

}  // namespace st
