/*
 * Keeps a scene object's name and shown flag and tells the world when a change matters to it.
 * Attaching and removing components is handed to the world too, while messages are delivered here.
 */
#include "runtime/GameObject.h"

#include "runtime/World.h"

namespace st {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

void GameObject::SetName(std::string name) {
    if (name == name_) return;
    world_->Rename(*this, name_, name);
    name_ = std::move(name);
}

bool GameObject::ActiveInHierarchy() const {
    if (isTemplate_ || destroyed_) return false;
    for (const Transform* t = &transform_; t; t = t->Parent())
        if (!t->gameObject().activeSelf_) return false;
    return true;
}

void GameObject::SetActive(bool active) {
    if (activeSelf_ == active) return;
    // Compared before and after the flip, because under a hidden parent both are false and the
    // world has nothing to do.
    const bool wasLive = ActiveInHierarchy();
    activeSelf_ = active;
    if (isTemplate_ || !world_->Begun()) return;
    const bool isLive = ActiveInHierarchy();
    if (!wasLive && isLive) world_->Activate(*this);
    if (wasLive && !isLive) world_->Deactivate(*this);
}

void GameObject::Attach(std::shared_ptr<Component> c) { world_->AttachComponent(*this, std::move(c)); }

void GameObject::RemoveComponent(Component& c) {
    if (c.owner_ != this) return;
    // Queued rather than erased, so a component can remove itself from inside its own hook.
    world_->pendingRemove_.push_back(&c);
}

void GameObject::SendMessage(std::string_view message) {
    // Copy the list: a handler may add components or handlers.
    const std::string hook(message);
    // The copied shared pointers also keep each component alive while its handlers run.
    auto components = components_;
    for (auto& c : components)
        for (std::size_t i = 0; i < c->messages_.size(); ++i)
            if (c->messages_[i].first == message && !c->Expired()) {
                // Copied out because a handler that registers another can reallocate messages_
                // under the running function.
                auto handler = c->messages_[i].second;
                world_->Guard(*c, hook.c_str(), handler);
            }
}

}  // namespace st
