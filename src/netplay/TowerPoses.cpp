/*
 * Reads, moves and compares the sticks' poses within the tower's frame, so two screens can match
 * towers wherever each one stands. Sticks are given as indices into the page's list, and poses as
 * seven floats for each, in the same order: position, then the quaternion's x, y, z, w. Standing
 * gives the indices and Read their poses, which EaseTowards and LargestDifference take.
 */
#include "netplay/TowerPoses.h"

#include <cmath>
#include <limits>

#include "classic/GamePage.h"
#include "classic/Tower.h"
#include "physics/BulletPhysics.h"
#include "physics/RigidBody.h"
#include "runtime/Transform.h"

namespace st::tower_poses {

namespace {

constexpr Vec3 kHalfStick{4.25f / 2, 0.75f / 2, 1.40f / 2};

// Null for an index out of range and for a stick that has gone; callers have to allow for both.
GameObject* StickAt(const GamePage& page, int index) {
    const Tower* list = page.TowerList();
    if (!list || index < 0 || static_cast<std::size_t>(index) >= list->Sticks.size()) return nullptr;
    return list->Sticks[static_cast<std::size_t>(index)].Get();
}

struct Pose {
    Vec3 p{};
    Quat q{};
};

Pose LocalPose(const Transform& stick, const Transform& frame) {
    // The stored local values spare a directly parented stick the rounding of a trip through world
    // space.
    if (stick.Parent() == &frame) return {stick.LocalPosition(), stick.LocalRotation()};
    return {frame.InverseTransformPoint(stick.Position()), frame.Rotation().Inverse() * stick.Rotation()};
}

Pose At(const std::vector<float>& poses, std::size_t i) {
    const float* v = poses.data() + 7 * i;
    // The array keeps w last while Quat takes it first, hence v[6] ahead of v[3].
    return {{v[0], v[1], v[2]}, Quat{v[6], v[3], v[4], v[5]}};
}

Quat Nlerp(Quat a, Quat b, float t) {
    // The shorter way round: q and -q are the same turn.
    const float dot = a.w * b.w + a.x * b.x + a.y * b.y + a.z * b.z;
    if (dot < 0) b = {-b.w, -b.x, -b.y, -b.z};
    const Quat q{a.w + (b.w - a.w) * t, a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    // A straight mix comes out shorter than unit length: about 0.71 halfway between quaternions
    // whose dot product is 0.
    return q.Normalized();
}

}  // namespace

std::vector<int> Standing(const GamePage& page) {
    std::vector<int> out;
    if (const Tower* list = page.TowerList())
        for (std::size_t i = 0; i < list->Sticks.size(); ++i)
            if (list->Sticks[i]) out.push_back(static_cast<int>(i));
    return out;
}

std::vector<float> Read(const GamePage& page, const std::vector<int>& sticks) {
    std::vector<float> out;
    out.reserve(7 * sticks.size());
    const Transform* frame = page.TowerFrame();
    for (int index : sticks) {
        // A missing stick still writes its seven floats, zero position and default turn, so those
        // after it keep their places.
        Pose pose;
        if (GameObject* stick = StickAt(page, index); stick && frame) pose = LocalPose(stick->transform(), *frame);
        out.insert(out.end(), {pose.p.x, pose.p.y, pose.p.z, pose.q.x, pose.q.y, pose.q.z, pose.q.w});
    }
    return out;
}

void EaseTowards(GamePage& page, const std::vector<int>& sticks, const std::vector<float>& poses, float t) {
    Transform* frame = page.TowerFrame();
    // Poses for another number of sticks would land on the wrong ones, so nothing moves at all.
    if (!frame || poses.size() != 7 * sticks.size()) return;
    for (std::size_t i = 0; i < sticks.size(); ++i) {
        GameObject* stick = StickAt(page, sticks[i]);
        if (!stick) continue;
        Transform& at = stick->transform();
        const Pose from = LocalPose(at, *frame);
        const Pose to = At(poses, i);
        // At 1 the target is used as it is, since a mix could miss it by rounding.
        const Pose now = t >= 1 ? to : Pose{from.p + (to.p - from.p) * t, Nlerp(from.q, to.q, t)};
        if (at.Parent() == frame) {
            at.SetLocalPosition(now.p);
            at.SetLocalRotation(now.q);
        } else {
            at.SetPosition(frame->TransformPoint(now.p));
            at.SetRotation(frame->Rotation() * now.q);
        }
        if (auto* body = stick->GetComponent<RigidBody>()) {
            // Without this, the speed from before would carry the stick on from where it was just
            // put.
            body->SetVelocity({});
            body->SetAngularVelocity({});
        }
    }
}

void Reseat(GamePage& page, const std::vector<int>& sticks) {
    BulletPhysics* physics = BulletPhysics::Of(page.world());
    if (!physics) return;
    std::vector<GameObject*> objects;
    for (int index : sticks)
        if (GameObject* stick = StickAt(page, index)) objects.push_back(stick);
    physics->Reseat(objects);
}

bool AtRest(const GamePage& page, const std::vector<int>& sticks) {
    constexpr float kStill = 0.01f;  // units (or radians) a second
    for (int index : sticks) {
        const GameObject* stick = StickAt(page, index);
        const RigidBody* body = stick ? stick->GetComponent<RigidBody>() : nullptr;
        // A stick that is gone, has no body or sleeps counts as at rest, so an empty list does
        // too.
        if (!body || body->IsSleeping()) continue;
        const Vec3 v = body->Velocity(), w = body->AngularVelocity();
        if (v.x * v.x + v.y * v.y + v.z * v.z > kStill * kStill) return false;
        if (w.x * w.x + w.y * w.y + w.z * w.z > kStill * kStill) return false;
    }
    return true;
}

float LargestDifference(const std::vector<float>& a, const std::vector<float>& b, int* worst) {
    if (worst) *worst = -1;
    // Infinity, not 0, so arrays that cannot be compared never pass for equal.
    if (a.size() != b.size() || a.size() % 7 != 0) return std::numeric_limits<float>::infinity();
    float largest = 0;
    for (std::size_t i = 0; i < a.size() / 7; ++i) {
        const Pose pa = At(a, i), pb = At(b, i);
        for (int corner = 0; corner < 8; ++corner) {
            // Each bit of corner picks one axis's sign: 5, binary 101, is +x, -y, +z. Corners show
            // a turned stick that its centre alone would miss.
            const Vec3 c{corner & 1 ? kHalfStick.x : -kHalfStick.x, corner & 2 ? kHalfStick.y : -kHalfStick.y,
                         corner & 4 ? kHalfStick.z : -kHalfStick.z};
            const Vec3 d = (pa.q * c + pa.p) - (pb.q * c + pb.p);
            const float distance = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
            // On a tie the first stick stays the worst; equal poses give 0 and leave worst at -1.
            if (distance <= largest) continue;
            largest = distance;
            if (worst) *worst = static_cast<int>(i);
        }
    }
    return largest;
}

}  // namespace st::tower_poses
