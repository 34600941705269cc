/*
 * Keeps a pose relative to the parent and works out world values by walking up the chain. Each
 * assignment takes a new number from the world's clock through Touch; Position and Rotation keep
 * their last result with the number it was read at, and recompute when that number has changed.
 * Setters given world values turn them into local ones first.
 */
#include "runtime/Transform.h"

#include <algorithm>
#include <string_view>

#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

void Transform::Touch() { version_ = owner_->world().NextTransformVersion(); }

std::uint64_t Transform::ParentVersion() const {
    std::uint64_t v = 0;
    for (const Transform* p = parent_; p; p = p->parent_) v = std::max(v, p->version_);
    return v;
}

Vec3 Transform::Position() const {
    // Every stick asks each frame; most of them have not moved since.
    const std::uint64_t now = WorldVersion();
    if (positionKeptAt_ != now) {
        position_ = parent_ ? parent_->TransformPoint(localPosition_) : localPosition_;
        positionKeptAt_ = now;
    }
    return position_;
}

Quat Transform::Rotation() const {
    const std::uint64_t now = WorldVersion();
    if (rotationKeptAt_ != now) {
        rotation_ = parent_ ? (parent_->Rotation() * localRotation_).Normalized() : localRotation_;
        rotationKeptAt_ = now;
    }
    return rotation_;
}

void Transform::SetPosition(Vec3 world) {
    localPosition_ = parent_ ? parent_->InverseTransformPoint(world) : world;
    Touch();
}

void Transform::SetRotation(Quat world) {
    world = world.Normalized();
    localRotation_ = parent_ ? (parent_->Rotation().Inverse() * world).Normalized() : world;
    Touch();
}

void Transform::RotateAround(Vec3 point, Vec3 axis, float degrees) {
    const Quat turn = Quat::AngleAxis(degrees, axis);
    // Example: (3, 0, 0) turned 180 degrees about the y axis through (1, 0, 0): the offset (2, 0,
    // 0) becomes (-2, 0, 0), giving (-1, 0, 0).
    SetPosition(point + turn * (Position() - point));
    SetRotation(turn * Rotation());
}

void Transform::Rotate(Vec3 axis, float degrees, bool worldSpace) {
    const Quat turn = Quat::AngleAxis(degrees, axis);
    if (worldSpace)
        SetRotation(turn * Rotation());
    else
        SetLocalRotation(localRotation_ * turn);
}

Vec3 Transform::TransformPoint(Vec3 local) const {
    // Scale, then rotation, then offset; InverseTransformPoint undoes them in reverse. With scale
    // 2 and offset 5, unrotated, 1 becomes 7 and comes back as (7 - 5) / 2.
    const Vec3 inParent = localPosition_ + localRotation_ * Scale(localScale_, local);
    return parent_ ? parent_->TransformPoint(inParent) : inParent;
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
    const Vec3 inParent = parent_ ? parent_->InverseTransformPoint(world) : world;
    const Vec3 unrotated = localRotation_.Inverse() * (inParent - localPosition_);
    // An axis scaled to 0 cannot be undone, so its coordinate reads 0.
    auto safeDiv = [](float v, float s) { return s != 0 ? v / s : 0.0f; };
    return {safeDiv(unrotated.x, localScale_.x), safeDiv(unrotated.y, localScale_.y),
            safeDiv(unrotated.z, localScale_.z)};
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
    // Hanging a transform under itself or its own descendant would close a loop that the walks up
    // the parents never leave.
    if (parent == parent_ || parent == this || (parent && parent->IsChildOf(*this))) return;
    const Vec3 pos = Position();
    const Quat rot = Rotation();
    if (parent_) {
        auto& siblings = parent_->children_;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
    }
    parent_ = parent;
    Touch();
    if (parent_) parent_->children_.push_back(this);
    if (keepWorld) {
        SetPosition(pos);
        SetRotation(rot);
    }
}

Transform* Transform::Find(std::string_view path) const {
    const Transform* at = this;
    while (!path.empty() && at) {
        const auto slash = path.find('/');
        const std::string_view name = path.substr(0, slash);
        const Transform* next = nullptr;
        for (Transform* c : at->children_) {
            // The first child of that name wins and there is no going back: with two children "a",
            // the path "a/b" looks only in the first.
            if (c->gameObject().Name() == name) {
                next = c;
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves this transform and gives nullptr.
    return const_cast<Transform*>(at == this ? nullptr : at);
}

bool Transform::IsChildOf(const Transform& ancestor) const {
    for (const Transform* p = parent_; p; p = p->parent_)
        if (p == &ancestor) return true;
    return false;
}

}  // namespace st
