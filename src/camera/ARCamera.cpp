/*
 * Keeps at most one camera rig active by sending each switch through ChangeCamera, which also
 * records whether the choice counts as AR. Awake has to hide all four rigs itself, because
 * ChangeCamera hides only the rig it remembers. Ready is the way back from a rig's driver to the
 * listener.
 */
#include "camera/ARCamera.h"

#include <string>

#include "platform/ArSupport.h"
#include "runtime/Debug.h"
#include "runtime/PreferenceStore.h"
#include "runtime/World.h"

namespace st {

void ARCamera::Awake() {
    for (Ref<GameObject>* rig : {&ARKitCamera, &GyroCamera, &ARCoreCamera, &DefaultCamera})
        if (GameObject* o = rig->Get()) o->SetActive(false);
    SwitchAR(false);
}

void ARCamera::SwitchAR(bool useAR) {
    Debug::Log(std::string("Switch AR: ") + (useAR ? "True" : "False"));
    if (!useAR) {
        ChangeCamera(CameraType::Default);
        return;
    }
    try {
        Debug::Log("call check apk availability");
        // Its answer comes later and is not needed: the AR rig reports ready only once it tracks.
        ArCoreService::CheckAvailability();
        Debug::Log("after check apk availability");
        ChangeCamera(CameraType::ARCore);
    } catch (const ArServiceInitError& e) {
        Debug::Log(std::string("failed to init arcore session: ") + e.what());
        ChangeCamera(CameraType::Default);
    }
}

void ARCamera::ChangeCamera(CameraType cameraType) {
    GameObject* rig = nullptr;
    bool ar = false;
    switch (cameraType) {
        case CameraType::Gyro: rig = GyroCamera.Get(); break;
        case CameraType::ARCore:
            Debug::Log("USE ARCore Camera");
            rig = ARCoreCamera.Get();
            ar = true;
            break;
        case CameraType::ARKit:
            rig = ARKitCamera.Get();
            ar = true;
            break;
        case CameraType::Default:
        default:
            Debug::Log("USE Default Camera");
            rig = DefaultCamera.Get();
            break;
    }
    // The old rig goes off before the new one goes on, so choosing the rig already shown leaves it
    // active. If the chosen rig is unset, none is shown, yet the mode is still stored.
    if (GameObject* current = _currentCamera.Get()) current->SetActive(false);
    _ARMode = ar;
    _currentCamera = rig;
    if (rig) rig->SetActive(true);
    world().prefs().SetInt("ARMode", _ARMode ? 1 : 0);
}

void ARCamera::Ready() {
    // Raised before the callback, so a listener that reads the flag finds it true.
    IsReady = true;
    if (OnReadyCallback) OnReadyCallback();
}

}  // namespace st
