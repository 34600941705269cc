#pragma once
// The camera's live picture behind the 3D scene: the root "BackgroundCanvas" (one reference
// pixel per screen pixel) with CameraVideo on it and its raw image "Background" at the centre.
// Built only when the runtime has cameras, which the app gives it only when asked to, so the
// game never opens a camera unasked.
namespace st {

class World;
class CameraVideo;

/// nullptr, and nothing built, when the runtime has no cameras.
CameraVideo* BuildCameraVideo(World& world);

}  // namespace st
