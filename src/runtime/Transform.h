#pragma once
// Position, rotation and scale of a scene object relative to its parent, and the tree of
// parents and children. World values are derived on demand from the chain of parents.
#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

#include "runtime/Math.h"

namespace st {

class GameObject;

class Transform {
public:
    explicit Transform(GameObject& owner) : owner_(&owner) {}
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;

    GameObject& gameObject() const { return *owner_; }

    Vec3 LocalPosition() const { return localPosition_; }
    Quat LocalRotation() const { return localRotation_; }
    Vec3 LocalScale() const { return localScale_; }
    void SetLocalPosition(Vec3 p) {
        localPosition_ = p;
        Touch();
    }
    void SetLocalRotation(Quat q) {
        localRotation_ = q.Normalized();
        Touch();
    }
    void SetLocalScale(Vec3 s) {
        localScale_ = s;
        Touch();
    }
    /// Grows at every assignment to this transform's own pose, scale or parent, equal values
    /// included (physics tells a game move, such as holding a body still, from its own write-back).
    /// Values come from one clock per world, so a later assignment anywhere has a larger one.
    std::uint64_t Version() const { return version_; }
    /// The largest Version() of the parents: it changes exactly when one of them is assigned.
    std::uint64_t ParentVersion() const;
    /// Changes exactly when this transform or a parent is assigned: a world pose read at one value
    /// holds as long as the value does.
    std::uint64_t WorldVersion() const { return std::max(version_, ParentVersion()); }

    /// World values, kept until this transform or a parent is assigned again.
    Vec3 Position() const;
    Quat Rotation() const;
    void SetPosition(Vec3 world);
    void SetRotation(Quat world);
    /// World rotation as Euler angles in degrees, each in [0, 360).
    Vec3 EulerAngles() const { return Rotation().EulerAngles(); }
    void SetEulerAngles(Vec3 deg) { SetRotation(Quat::Euler(deg)); }

    /// Turns the object by `degrees` about `axis` (world space) through the world point `point`.
    void RotateAround(Vec3 point, Vec3 axis, float degrees);
    /// Turns the object by `degrees` about its own or the world's axis.
    void Rotate(Vec3 axis, float degrees, bool worldSpace = false);
    void Translate(Vec3 delta) { SetPosition(Position() + delta); }

    Vec3 TransformPoint(Vec3 local) const;
    Vec3 InverseTransformPoint(Vec3 world) const;
    Vec3 TransformDirection(Vec3 local) const { return Rotation() * local; }
    Vec3 Forward() const { return TransformDirection({0, 0, 1}); }
    Vec3 Right() const { return TransformDirection({1, 0, 0}); }
    Vec3 Up() const { return TransformDirection({0, 1, 0}); }

    Transform* Parent() const { return parent_; }
    /// Re-parents; with `keepWorld` the world position and rotation stay as they were.
    void SetParent(Transform* parent, bool keepWorld = true);
    const std::vector<Transform*>& Children() const { return children_; }
    /// Direct child by name, or a path of names separated by '/'; nullptr when absent.
    Transform* Find(std::string_view path) const;
    bool IsChildOf(const Transform& ancestor) const;

private:
    friend class World;
    void Touch();

    GameObject* owner_;
    Transform* parent_ = nullptr;
    std::vector<Transform*> children_;
    Vec3 localPosition_{};
    Quat localRotation_{};
    Vec3 localScale_{1, 1, 1};
    std::uint64_t version_ = 0;
    static constexpr std::uint64_t kNotKept = ~std::uint64_t{0};
    mutable std::uint64_t positionKeptAt_ = kNotKept;
    mutable std::uint64_t rotationKeptAt_ = kNotKept;
    mutable Vec3 position_{};
    mutable Quat rotation_{};
};

}  // namespace st
