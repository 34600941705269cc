#include "camera/iOSARCamera.h"

#include <string>

#include "platform/ArSupport.h"
#include "runtime/Debug.h"

namespace st {

void iOSARCamera::Start() {
    // The session outlives this component; a weak handle keeps a late frame harmless.
    ArKitSession::SubscribeFrameUpdated([self = Ref<iOSARCamera>(this)](int count) {
        if (iOSARCamera* driver = self.Get()) driver->OnFrameUpdated(count);
    });
}

void iOSARCamera::OnFrameUpdated(int pointCloudCount) {
    Debug::Log("point could count: " + std::to_string(pointCloudCount));
    if (_ready || pointCloudCount == 0) return;
    if (st::ARCamera* cam = ARCamera.Get()) cam->Ready();
    _ready = true;
}

}  // namespace st
