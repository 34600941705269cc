#pragma once
// A perspective camera. The world's main camera is the first shown, enabled camera marked main.
#include "runtime/Component.h"
#include "runtime/Input.h"
#include "runtime/Math.h"

namespace st {

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};

class Camera : public ComponentT<Camera> {
public:
    /// Vertical, degrees, on screens as wide as `referenceAspect` or wider. On narrower ones the
    /// width's field of view is kept instead, so a portrait scene never loses its sides.
    float fieldOfView = 60.0f;
    float referenceAspect = 9.0f / 16.0f;  // width / height
    float nearClip = 0.3f;
    float farClip = 1000.0f;
    bool isMain = true;
    Color background{0.55f, 0.75f, 0.95f, 1};

    /// The vertical field of view on a screen of this size, degrees: what drawing and picking use.
    float VerticalFieldOfView(Vec2 screenSize) const;
    /// Ray from the camera through a screen point (pixels, origin bottom left).
    Ray ScreenPointToRay(Vec2 screen, Vec2 screenSize) const;
    /// Screen point (pixels) of a world point; z is the distance along the view axis.
    Vec3 WorldToScreenPoint(Vec3 world, Vec2 screenSize) const;
};

}  // namespace st
