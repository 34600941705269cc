#pragma once
// The parts of a frame that the world delegates: the user interface takes pointer presses
// first, and hears their releases; physics picks what the UI did not take and steps the bodies; the renderer draws the
// frame at its end; sounds play what the others report, and vibration buzzes. Each may be absent
// (headless runs).
#include "runtime/Camera.h"
#include "runtime/Input.h"

namespace st {

class GameObject;
class Overlay;
class World;

class UiSystem {
public:
    virtual ~UiSystem() = default;
    /// True when a UI element took the press.
    virtual bool PointerDown(Vec2 screen) = 0;
    /// The press of pointer button 0 ended at `screen`.
    virtual void PointerUp(Vec2 screen) = 0;
};

class PhysicsSystem {
public:
    virtual ~PhysicsSystem() = default;
    /// Advances the bodies by `dt` of game time; contact-begin hooks run inside.
    virtual void Step(float dt) = 0;
    /// Object of the nearest enabled collider along the ray, or nullptr.
    virtual GameObject* Pick(const Ray& ray, float maxDistance) = 0;
    /// The object is destroyed: its body leaves the world now, waking what it touched.
    virtual void Forget(GameObject& object) = 0;
};

/// Draws a frame: the 3D scene from the main camera, then the UI under "Canvas", then the
/// overlay that the components drew this frame.
class RenderSystem {
public:
    virtual ~RenderSystem() = default;
    virtual void Render(const World& world, const Overlay& overlay) = 0;
};

/// The game's sounds. Calls may come many at a time (a collapse); the system keeps them bearable.
class SoundSystem {
public:
    virtual ~SoundSystem() = default;
    /// Wood on wood or on the table; `impactSpeed` is the approach speed in units per second.
    virtual void Knock(float impactSpeed) = 0;
    /// A UI control was pressed.
    virtual void Click() = 0;
    /// A bright note for a good move; each `step` up is a note higher, for a run of them.
    virtual void Chime(int /*step*/) {}
    /// A best score beaten.
    virtual void Fanfare() {}
};

/// The device's vibration, where it has one (a phone's browser); the desktop has none.
class VibrationSystem {
public:
    virtual ~VibrationSystem() = default;
    /// One buzz of `milliseconds`, in place of any still going.
    virtual void Vibrate(int milliseconds) = 0;
};

}  // namespace st
