/*
 * Forwards a component's requests to its owning object and, through it, to the world, which starts
 * and stops routines; the enabled flag and the message handlers are kept in the component itself.
 */
#include "runtime/Component.h"

#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

Transform& Component::transform() const { return owner_->transform(); }
World& Component::world() const { return owner_->world(); }

void Component::SetEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // Without an owner, or inside a template, just the flag changes; copying the component carries
    // it over.
    if (owner_ && !owner_->IsTemplate()) world().EnableComponent(*this, enabled);
}

bool Component::IsActiveAndEnabled() const { return enabled_ && owner_ && owner_->ActiveInHierarchy(); }

void Component::StartRoutine(Routine routine) { world().StartRoutine(*this, std::move(routine)); }

void Component::StopAllRoutines() { world().StopRoutines(*this); }

void Component::OnMessage(std::string name, std::function<void()> handler) {
    messages_.emplace_back(std::move(name), std::move(handler));
}

}  // namespace st
