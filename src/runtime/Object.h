#pragma once
// Common base of scene objects and components: shared ownership by the scene, weak
// references everywhere else.
#include <memory>

#include "runtime/Lifetime.h"

namespace st {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object() : alive_(std::make_shared<char>()), life_(alive_) {}
    // A copy is a new object: it shares no lifetime with the original.
    Object(const Object&) : std::enable_shared_from_this<Object>(), alive_(std::make_shared<char>()), life_(alive_) {}
    Object& operator=(const Object&) { return *this; }
    virtual ~Object() = default;

    /// Expires the moment the object is destroyed or removed, though its memory stays until
    /// the end of that frame: what the object registered (bus callbacks, ad reports,
    /// routines) never runs again from then on.
    const LifeToken& Lifetime() const { return life_; }
    bool Expired() const { return !alive_; }

private:
    friend class World;
    void Expire() { alive_.reset(); }

    std::shared_ptr<const void> alive_;
    LifeToken life_;
};

}  // namespace st
