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
    explicit OwnerScope(LifeToken owner);
    ~OwnerScope();
    OwnerScope(const OwnerScope&) = delete;
    OwnerScope& operator=(const OwnerScope&) = delete;

    /// The innermost owner, or an empty token outside any hook.
    static const LifeToken& Current();

private:
    LifeToken previous_;
};

}  // namespace st
