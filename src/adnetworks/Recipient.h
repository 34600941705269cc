#pragma once
// Whom a report or a handler is for: anyone, or a scene object or component, after whose
// destruction it is dropped.
#include <optional>
#include <utility>

#include "runtime/Lifetime.h"
#include "runtime/Object.h"

namespace st {

class Recipient {
public:
    Recipient() = default;
    explicit Recipient(LifeToken life) : life_(std::move(life)), guarded_(true) {}
    explicit Recipient(const std::optional<LifeToken>& life) : guarded_(life.has_value()) {
        if (life) life_ = *life;
    }
    /// Guarded by `p`'s lifetime when `p` is a scene object or component; anyone otherwise.
    template <class T>
    static Recipient Of(const T* p) {
        if (const auto* o = dynamic_cast<const Object*>(p)) return Recipient(o->Lifetime());
        return {};
    }
    bool Gone() const { return guarded_ && life_.expired(); }

private:
    LifeToken life_;
    bool guarded_ = false;
};

}  // namespace st
