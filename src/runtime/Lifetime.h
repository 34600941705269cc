#pragma once
// Lifetimes of scene objects and components as weak tokens, and the owner of the hook
// that is running now, so that registrations made inside a hook can remember who made them.
#include <memory>

namespace st {

/// Expires when the object it was taken from is destroyed; never keeps it alive.
using LifeToken = std::weak_ptr<const void>;

/// While alive, `Current()` names the component whose hook the runtime is running.
class OwnerScope {
public:
    explicit OwnerScope(LifeToken owner) : held_(std::move(owner)), previous_(current_) { current_ = &held_; }
    /// Refers to a token that outlives the scope: no copy, so the runtime can open one per hook.
    explicit OwnerScope(const LifeToken* owner) : previous_(current_) { current_ = owner; }
    ~OwnerScope() { current_ = previous_; }
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

    /// The innermost owner, or an empty token outside any hook.
    static const LifeToken& Current();

private:
    LifeToken held_;
    const LifeToken* previous_;
    static inline thread_local const LifeToken* current_ = nullptr;
};

}  // namespace st
