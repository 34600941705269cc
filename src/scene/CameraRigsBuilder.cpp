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
    rig.AddComponent<Camera>().isMain = true;  // the switcher shows one rig at a time
    rig.AddComponent<Driver>().ARCamera = switcher;
    return rig;
}

}  // namespace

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
