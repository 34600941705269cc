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
/// How far the plain camera looks down, in degrees, and its vertical field of view: together
/// they keep a tower of up to 20 rows standing at its recenter point between the top and bottom
/// bands of a portrait screen, where the controls are.
inline constexpr float kDefaultCameraPitch = 7;
inline constexpr float kDefaultFieldOfView = 76;
/// Windows down to this width / height (a tall phone's 19.5:9) keep that vertical field of view,
/// so the tower takes the same share of the height in portrait and landscape; narrower ones keep
/// this one's width instead.
inline constexpr float kNarrowestFullHeightAspect = 0.46f;
/// Where the plain camera looks at the start, on its view axis above the recenter point: the
/// view turns and tilts about it.
Vec3 ViewPivot();
/// Height of the tallest classic tower that framing holds, from the table to its top: the nearest
/// edge of its top at 17 % of the screen's height from the top, clear of the controls there.
inline constexpr float kFramedTowerHeight = 15.4f;

/// Works before or after the world has begun; the switcher wakes with its rigs wired.
ARCamera& BuildCameraRigs(World& world);

}  // namespace st
