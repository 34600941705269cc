#include "scene/CameraRigsBuilder.h"

#include "camera/ARCamera.h"
#include "camera/ARCoreCamera.h"
#include "camera/DefaultCamera.h"
#include "camera/GyroCamera.h"
#include "camera/iOSARCamera.h"
#include "runtime/Camera.h"
#include "runtime/World.h"

namespace st {

namespace {

template <class Driver>
GameObject& MakeRig(World& world, GameObject& parent, const char* name, ARCamera& switcher) {
    GameObject& rig = world.CreateObject(name, &parent);
    rig.transform().SetLocalPosition(kDefaultCameraPosition);
    rig.transform().SetLocalRotation(Quat::AngleAxis(kDefaultCameraPitch, {1, 0, 0}));
    auto& camera = rig.AddComponent<Camera>();
    camera.isMain = true;  // the switcher shows one rig at a time
    camera.fieldOfView = kDefaultFieldOfView;
    camera.referenceAspect = kNarrowestFullHeightAspect;
    camera.background = {0.17f, 0.23f, 0.29f, 1};
    rig.AddComponent<Driver>().ARCamera = switcher;
    return rig;
}

}  // namespace

Vec3 ViewPivot() {
    const Vec3 forward = Quat::AngleAxis(kDefaultCameraPitch, {1, 0, 0}) * Vec3{0, 0, 1};
    // Along the view axis to the recenter point's vertical line.
    return kDefaultCameraPosition + forward * (-kDefaultCameraPosition.z / forward.z);
}

ARCamera& BuildCameraRigs(World& world) {
    GameObject& root = world.CreateObject("ARCamera");
    // Hidden while wired: in a running world the switcher would otherwise wake, and pick its
    // rig, before it knows any.
    root.SetActive(false);
    ARCamera& switcher = root.AddComponent<ARCamera>();
    switcher.ARKitCamera = MakeRig<iOSARCamera>(world, root, "ARKitCamera", switcher);
    switcher.ARCoreCamera = MakeRig<ARCoreCamera>(world, root, "ARCoreCamera", switcher);
    switcher.GyroCamera = MakeRig<GyroCamera>(world, root, "GyroCamera", switcher);
    switcher.DefaultCamera = MakeRig<DefaultCamera>(world, root, "DefaultCamera", switcher);
    root.SetActive(true);
    return switcher;
}

}  // namespace st
