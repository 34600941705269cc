#pragma once
// The list of a tower's sticks: template sticks first, in template order, then each stick put
// on top. A taken stick's entry is emptied, never removed, so indices hold for a whole game.
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"

namespace st {

class Tower : public ComponentT<Tower> {
public:
    std::vector<Ref<GameObject>> Sticks;

    void ToOrigin() {}
    void Reposition() {}
};

}  // namespace st
