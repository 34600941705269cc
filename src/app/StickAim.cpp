#include "app/StickAim.h"

#include <algorithm>
#include <vector>

#include "runtime/Camera.h"
#include "runtime/DragScale.h"
#include "runtime/GameObject.h"
#include "runtime/Transform.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/UiEventSystem.h"

namespace st {

namespace {
constexpr float kWorldUnitsPerAxisUnit = 0.1f;  // how a held stick follows the pointer's axes
}  // namespace

std::optional<StickAim> AimAtStick(World& world, const Transform& tower, GameObject& stick) {
    Camera* camera = world.MainCamera();
    PhysicsSystem* physics = world.Physics();
    if (!camera || !physics) return std::nullopt;
    // A press on a control works the control, whatever stick is drawn under it.
    const std::vector<Button*> controls = ShownButtons(world);
    const auto onControl = [&controls](Vec2 p) {
        return std::any_of(controls.begin(), controls.end(), [p](Button* b) {
            const auto* rect = b->gameObject().GetComponent<RectTransform>();
            return rect && rect->ScreenRect().Contains(p);
        });
    };
    const Vec2 screen = world.ScreenSize();
    const Vec3 camPos = camera->transform().Position();
    const Transform& t = stick.transform();
    const Vec3 axis = t.Right();  // the stick's long axis
    // Pull toward the end nearer the camera; aim anywhere along the stick that shows.
    const float sign = Distance(t.Position() + axis, camPos) < Distance(t.Position() - axis, camPos) ? 1.0f : -1.0f;
    for (float along : {1.8f, 1.2f, 0.5f, -0.5f, -1.2f, -1.8f}) {
        const Vec3 end = t.Position() + axis * (along * sign);
        const Vec3 onScreen = camera->WorldToScreenPoint(end, screen);
        if (onScreen.z <= 0 || onScreen.x < 0 || onScreen.y < 0 || onScreen.x > screen.x || onScreen.y > screen.y)
            continue;
        const Vec2 point{onScreen.x, onScreen.y};
        if (onControl(point)) continue;
        if (physics->Pick(camera->ScreenPointToRay(point, screen), camera->farClip) != &stick) continue;
        // The pointer's axes move the stick in the tower's frame, at the scale a drag from here has.
        const Vec3 inTower = tower.Rotation().Inverse() * (axis * sign);
        const Vec2 out{inTower.x, inTower.z};
        const Vec2 perAxisUnit = DragScale(screen, point).PixelsPerUnit(out);
        const Vec2 pixelsPerUnit = Vec2{out.x * perAxisUnit.x, out.y * perAxisUnit.y} * (1 / kWorldUnitsPerAxisUnit);
        const Vec2 pulled = point + pixelsPerUnit * kFullPull;  // where a full pull's drag ends
        if (pulled.x < 0 || pulled.y < 0 || pulled.x > screen.x || pulled.y > screen.y) continue;
        return StickAim{point, pixelsPerUnit};
    }
    return std::nullopt;
}

}  // namespace st
