#pragma once
// Weak handle to a scene object or component. Reads as none once the target is destroyed;
// never keeps it alive, never dangles. Template copies remap handles that point inside
// the copied tree.
#include <memory>
#include <type_traits>
#include <unordered_map>

#include "runtime/Object.h"

namespace st {

/// Original object -> its copy, for one template copy.
using CloneMap = std::unordered_map<const Object*, Object*>;

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target) {
        if (target) {
            life_ = static_cast<const Object*>(target)->weak_from_this();
            ptr_ = life_.expired() ? nullptr : target;
            if (!ptr_) life_.reset();
        } else {
            life_.reset();
            ptr_ = nullptr;
        }
    }

    /// The target, or nullptr once it has been destroyed.
    T* Get() const { return life_.expired() ? nullptr : ptr_; }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }

    /// Points at the copy when the target was copied with the tree being cloned.
    void Remap(const CloneMap& map) {
        if (!ptr_) return;
        auto it = map.find(static_cast<const Object*>(ptr_));
        if (it != map.end()) Reset(static_cast<T*>(it->second));
    }

private:
    std::weak_ptr<const Object> life_;
    T* ptr_ = nullptr;
};

}  // namespace st
