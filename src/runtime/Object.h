#pragma once
// Common base of scene objects and components: shared ownership by the scene, weak
// references everywhere else.
#include <memory>

#include "runtime/Lifetime.h"

namespace st {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() = default;
    // A copy is a new object: it shares no lifetime with the original.
    Object(const Object&) : std::enable_shared_from_this<Object>() {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    /// Expires when the scene lets go of this object (end of the frame that destroyed it).
    LifeToken Lifetime() const { return weak_from_this(); }
};

}  // namespace st
