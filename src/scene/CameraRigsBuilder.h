#pragma once
// The camera switcher "ARCamera" with its four rigs as children ("ARKitCamera",
// "ARCoreCamera", "GyroCamera", "DefaultCamera"), each a main camera with its driver. Only
// one rig is shown at a time, so exactly one main camera is live: the plain one at start.
#include "runtime/Math.h"

namespace st {

class World;
class ARCamera;

/// Where the plain camera stands. A tower recentered in front of it (camera position plus
/// (0, -12.65, 17.46)) stands on the world's origin.
inline constexpr Vec3 kDefaultCameraPosition{0, 12.65f, -17.46f};
/// How far the plain camera looks down, in degrees: this centres a 15-unit tower standing at
/// its recenter point in a portrait view with a 60-degree vertical field of view.
inline constexpr float kDefaultCameraPitch = 16;

/// Works before or after the world has begun; the switcher wakes with its rigs wired.
ARCamera& BuildCameraRigs(World& world);

}  // namespace st
