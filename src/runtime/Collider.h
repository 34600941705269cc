#pragma once
// Base of colliders: a collider's name is its object's name; contact hooks name the other one.
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"

namespace st {

class Collider : public Component {
public:
    const std::string& Name() const { return gameObject().Name(); }
};

}  // namespace st
