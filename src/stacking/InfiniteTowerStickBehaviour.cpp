/*
 * Slides a stick to and fro through its slot and, on a tap, works out how much of it lies inside.
 * The page copies the stick before cutting, so the two CutStick() calls start from the same
 * position and give pieces that meet at the slot's end. Removal by contact or by delay ends in
 * Disappear().
 */
#include "stacking/InfiniteTowerStickBehaviour.h"

#include <cmath>

#include "core/LLEvent.h"
#include "runtime/Collider.h"
#include "runtime/Debug.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

Vec2 InfiniteTowerStickBehaviour::SlotCentre(int side, int rowPosition) {
    const float across = static_cast<float>(rowPosition - 1);  // -1, 0, 1
    return side == 1 ? Vec2{-across, across} : Vec2{across, across};
}

void InfiniteTowerStickBehaviour::Update() {
    const float z = transform().Position().z;
    const auto slot = static_cast<float>(rowPosition);
    // The turning points lie 6.5 in z on either side of the slot's centre: slot 0 has its centre
    // at z -1 and turns at -7.5 and 5.5.
    if (_direction == -1 && z <= slot - 7.5f) _direction = 1;
    if (_direction == 1 && z >= slot + 5.5f) _direction = -1;
    const Vec3 velocity =
        transform().Rotation() * Vec3{static_cast<float>(_direction) * kSpeed * static_cast<float>(side), 0, 0};
    transform().SetPosition(transform().Position() + velocity * world().DeltaTime());
}

bool InfiniteTowerStickBehaviour::CutStick() {
    const Vec2 centre = SlotCentre(side, rowPosition);
    const Quat rotation = transform().Rotation();
    const Vec3 at = transform().Position();
    const float dx = at.x - centre.x, dz = at.z - centre.y;
    // Undoing the rotation turns the world distance into a signed offset along the stick. An
    // offset of 1 on a length of 4.25 gives d = 0.235, so 3.25 is kept and 1 cut off.
    const float offset = (rotation.Inverse() * Vec3{dx, 0, dz}).x;
    const float d = std::fabs(offset) / kSlotLength;
    if (!(d < 1)) {
        Debug::Log("BOOOOOOOM");
        return false;
    }
    Vec3 scale = transform().LocalScale();
    if (!isFallingPart) {
        transform().SetPosition({at.x - dx / 2, at.y, at.z - dz / 2});
        scale.x *= 1 - d;
    } else {
        const Vec3 axis = rotation * Vec3{kSlotLength, 0, 0};
        const float s = offset > 0 ? 0.5f : -0.5f;
        // Half a slot from the centre is the slot's end, and half the offset further is the middle
        // of the overhang: for offset 1, 2.125 + 0.5 = 2.625.
        transform().SetPosition({centre.x + axis.x * s + dx / 2, at.y, centre.y + axis.z * s + dz / 2});
        scale.x *= d;
    }
    transform().SetLocalScale(scale);
    return true;
}

Routine InfiniteTowerStickBehaviour::RemoveAfter(float time) {
    co_await WaitSeconds{time};
    Disappear();
}

void InfiniteTowerStickBehaviour::OnContactBegin(Collider& other) {
    if (other.Name() == "Table" && rowNumber != 0) Disappear();
}

void InfiniteTowerStickBehaviour::Disappear() {
    // Contact and the delayed removal can both arrive here; the second must not announce the stick
    // again.
    if (gameObject().IsDestroyed()) return;
    if (!isFallingPart) {
        const EventArg self{static_cast<Object*>(this)};
        LLEvent::Emit("InfiniteTowerGame.StickDestroy", std::span(&self, 1));
    }
    world().Destroy(gameObject());
}

}  // namespace st
