#pragma once
// Two-finger drag moves `Construction` along the screen's directions (world x right, y up)
// whatever its rotation: the fingers' mean movement times TranslateSpeed / 10 world units per
// pixel. Acts only while pointer button 0 is held and exactly two touches are present.
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Math.h"
#include "runtime/Ref.h"

namespace st {

class SwipeToTranslate : public ComponentT<SwipeToTranslate> {
public:
    Ref<GameObject> Construction;
    float TranslateSpeed = 0.005f;
    /// Raised at the first move, never lowered.
    bool DidTranslate = false;

    void Update() override;

private:
    bool _touchedDown = false;
    Vec3 _toTranslate{};  // world units
};

}  // namespace st
