#pragma once
// Two fingers spreading or pinching scale `Construction`: each local scale component changes
// by 0.001 per pixel of change in the fingers' distance, clamped to [0.5, 2.5]. Needs no press.
#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"

namespace st {

class PinchToZoom : public ComponentT<PinchToZoom> {
public:
    Ref<GameObject> Construction;
    /// Raised whenever two touches are present, even if they do not move; never lowered.
    bool DidZoom = false;

    void Update() override;

private:
    /// `delta`: previous minus current finger distance, pixels (positive shrinks).
    void ZoomConstruction(float delta);
};

}  // namespace st
