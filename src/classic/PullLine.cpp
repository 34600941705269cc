/*
 * Tries six points along a stick and returns the first that a finger can press and pull from. Each
 * is projected to the screen, tested against the shown buttons and a physics pick, then given a
 * move whose end must also be on screen.
 */
#include "classic/PullLine.h"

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
// Must equal LocalSeat::kDragPerAxisUnit, or the pull shown ends short of or beyond the real one.
constexpr float kWorldUnitsPerAxisUnit = 0.1f;
constexpr float kClearance = 0.75f;  // world units past the stick's length: clear of the tower for sure
}  // namespace

std::optional<PullLine> LineToPull(const World& world, const Transform& tower, const GameObject& stick) {
    Camera* camera = world.MainCamera();
    PhysicsSystem* physics = world.Physics();
    if (!camera || !physics) return std::nullopt;
    const std::vector<Button*> controls = ShownButtons(world);
    const auto onControl = [&controls](Vec2 p) {
        return std::any_of(controls.begin(), controls.end(), [p](Button* b) {
            const auto* rect = b->gameObject().GetComponent<RectTransform>();
            return rect && rect->ScreenRect().Contains(p);
        });
    };
    const Vec2 screen = world.ScreenSize();
    const Transform& t = stick.transform();
    const Vec3 camPos = camera->transform().Position();
    const Vec3 axis = t.Right();  // the stick's length
    // The sign picks the end nearer the camera, for both the search order and the pull's
    // direction.
    const float sign = Distance(t.Position() + axis, camPos) < Distance(t.Position() - axis, camPos) ? 1.0f : -1.0f;
    for (float along : {1.6f, 1.1f, 0.5f, -0.5f, -1.1f, -1.6f}) {
        const Vec3 onScreen = camera->WorldToScreenPoint(t.Position() + axis * (along * sign), screen);
        if (onScreen.z <= 0 || onScreen.x < 0 || onScreen.y < 0 || onScreen.x > screen.x || onScreen.y > screen.y)
            continue;
        const Vec2 point{onScreen.x, onScreen.y};
        if (onControl(point)) continue;
        // Fails when something else, such as another stick, is hit first along the ray.
        if (physics->Pick(camera->ScreenPointToRay(point, screen), camera->farClip) != &stick) continue;
        // Undoes the tower's rotation, which LocalSeat::Follow applies when it turns axes into a
        // world offset.
        const Vec3 inTower = tower.Rotation().Inverse() * (axis * sign);
        const Vec2 out{inTower.x, inTower.z};
        const Vec2 perAxisUnit = DragScale(screen, point).PixelsPerUnit(out);
        // A stick with x scale 3 needs (3 + 0.75) / 0.1 = 37.5 axis units.
        const float reach = (t.LocalScale().x + kClearance) / kWorldUnitsPerAxisUnit;  // axis units
        const Vec2 move{out.x * perAxisUnit.x * reach, out.y * perAxisUnit.y * reach};
        const Vec2 end = point + move;
        if (end.x < 0 || end.y < 0 || end.x > screen.x || end.y > screen.y) continue;
        return PullLine{point, move};
    }
    return std::nullopt;
}

}  // namespace st
