#include "stacking/StackTowerStickBehaviour.h"

#include <cmath>

#include "core/LLEvent.h"
#include "runtime/Collider.h"
#include "runtime/Debug.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

void StackTowerStickBehaviour::Update() {
    // Both turns read world x, for sticks of either row (the stack is turned so that both cross it).
    const float x = transform().Position().x;
    if (direction == -1 && x >= kTurnAt) direction = 1;
    if (direction == 1 && x <= -kTurnAt) direction = -1;
    const Vec3 velocity =
        transform().Rotation() * Vec3{static_cast<float>(direction) * kSpeed * static_cast<float>(side), 0, 0};
    transform().SetPosition(transform().Position() + velocity * world().DeltaTime());
}

Vec3 StackTowerStickBehaviour::InStack(const Transform& t) const {
    // A stick of the same stack is read as placed, without a round trip through the world.
    const Transform* stack = transform().Parent();
    if (t.Parent() == stack) return t.LocalPosition();
    return stack ? stack->InverseTransformPoint(t.Position()) : t.Position();
}

StackTowerStickBehaviour::Measure StackTowerStickBehaviour::MeasureAgainst(const GameObject* previousStick) const {
    const bool below = previousStick && !previousStick->IsDestroyed();
    const Vec3 p = below ? InStack(previousStick->transform()) : Vec3{};
    const float length = below ? previousStick->transform().LocalScale().z : kNoneLength;
    const Vec3 c = transform().LocalPosition();
    const float ex = c.x - p.x, ez = c.z - p.z;
    const bool alongZ = side == 1;
    return {p, length, c, ex, ez, alongZ, alongZ ? ez : ex};
}

float StackTowerStickBehaviour::Offset(const GameObject* previousStick) const {
    return MeasureAgainst(previousStick).offset;
}

bool StackTowerStickBehaviour::CutStick(const GameObject* previousStick) {
    const auto [p, length, c, ex, ez, alongZ, offset] = MeasureAgainst(previousStick);
    const float d = std::fabs(offset) / length;
    if (!(d < 1)) {
        if (!alongZ) Debug::Log("BOOOOOOOM");
        return false;
    }
    Vec3 scale = transform().LocalScale();
    Vec3 placed;
    if (!isFallingPart) {
        placed = {c.x - ex / 2, c.y, c.z - ez / 2};
        scale.x *= 1 - d;
    } else {
        // The overhang begins at the edge of the stick below; across, it ends halfway as the kept piece does.
        const float s = offset > 0 ? 0.5f : -0.5f;
        const float measured = (alongZ ? p.z : p.x) + s * length + offset / 2;
        placed = alongZ ? Vec3{p.x + ex / 2, c.y, measured} : Vec3{measured, c.y, p.z + ez / 2};
        scale.x *= d;
    }
    transform().SetLocalPosition(placed);
    transform().SetLocalScale(scale);
    return true;
}

void StackTowerStickBehaviour::DisappearAfterDelay(float time) { StartRoutine(ExecuteAfterTime(time)); }

Routine StackTowerStickBehaviour::ExecuteAfterTime(float time) {
    co_await WaitSeconds{time};
    Disappear();
}

void StackTowerStickBehaviour::OnContactBegin(Collider& other) {
    if (other.Name() == "Table" && rowNumber != 0) Disappear();
}

void StackTowerStickBehaviour::Disappear() {
    // Reached from a contact and from the timer alike: the first destroys the stick, which ends the other.
    if (gameObject().IsDestroyed()) return;
    if (!isFallingPart) {
        const EventArg self{static_cast<Object*>(this)};
        LLEvent::Emit("StackTowerGame.StickDestroy", std::span(&self, 1));
    }
    world().Destroy(gameObject());
}

}  // namespace st
