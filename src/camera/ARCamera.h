#pragma once
// The camera switcher: shows exactly one of four rigs (ARKit, ARCore, gyroscope, plain), says
// whether the shown rig is an AR one, and calls a listener when a rig's driver reports ready.
// Starts on the plain rig when created; AR is never available on this platform.
#include <functional>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "runtime/Ref.h"

namespace st {

class ARCamera : public ComponentT<ARCamera> {
public:
    using OnReadyDelegate = std::function<void()>;
    enum class CameraType { ARKit = 0, ARCore = 1, Gyro = 2, Default = 3 };

    /// Called each time a driver reports ready for the first time; may be unset.
    OnReadyDelegate OnReadyCallback;
    Ref<GameObject> ARKitCamera;
    Ref<GameObject> GyroCamera;
    Ref<GameObject> ARCoreCamera;
    Ref<GameObject> DefaultCamera;
    /// True once any rig has reported ready; never lowered.
    bool IsReady = false;

    /// Hides every rig, then SwitchAR(false).
    void Awake() override;
    /// The ARCore rig when `useAR` and the AR service starts, else the plain rig.
    void SwitchAR(bool useAR);
    /// Shows the rig of `cameraType` (any unknown value means Default) and stores "ARMode".
    void ChangeCamera(CameraType cameraType);
    bool ARMode() const { return _ARMode; }
    bool ARAvailable() const { return false; }
    /// What a driver calls when its rig is ready.
    void Ready();

private:
    bool _ARMode = false;
    Ref<GameObject> _currentCamera;
};

}  // namespace st
