#pragma once
// Driver of the ARKit rig: from its start it watches every ARKit frame and reports ready to
// the switcher at the first frame whose point cloud is not empty.
#include "camera/ARCamera.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"

namespace st {

class iOSARCamera : public ComponentT<iOSARCamera> {
public:
    Ref<st::ARCamera> ARCamera;

    /// Subscribes to the session's frame updates for good.
    void Start() override;

private:
    void OnFrameUpdated(int pointCloudCount);

    bool _ready = false;
};

}  // namespace st
