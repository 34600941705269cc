#pragma once
// Weak handle to a scene object or component. Reads as none once the target is destroyed;
// never keeps it alive, never dangles. A handle that comes into being while a tree is being
// copied (a member of a copied component, an element of a copied list, a capture of a copied
// callable) is pointed at the copy of its target when the copy completes, if its target was
// copied with the tree: nothing has to list its handles for that.
#include <cstddef>
#include <memory>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "runtime/Object.h"

namespace st {

/// Original object -> its copy, for one template copy.
using CloneMap = std::unordered_map<const Object*, Object*>;

/// The handles made while one tree is copied, on this thread. The world opens one around a copy.
class CloneSession {
public:
    CloneSession() : previous_(active_) { active_ = this; }
    ~CloneSession() { active_ = previous_; }
    CloneSession(const CloneSession&) = delete;
    CloneSession& operator=(const CloneSession&) = delete;

    /// Ends the session: every handle made in it and still alive points at its target's copy.
    void Finish(const CloneMap& map);

    // For Ref.
    using RemapFn = void (*)(void* handle, const CloneMap& map);
    static CloneSession* Active() { return active_; }
    void Track(void* handle, RemapFn remap) { handles_.push_back({handle, remap}); }
    void Forget(const void* handle);

private:
    struct Tracked {
        void* handle;
        RemapFn remap;
    };
    std::vector<Tracked> handles_;
    CloneSession* previous_;
    static inline thread_local CloneSession* active_ = nullptr;
};

/// What every Ref<T> holds, whatever T; T may be incomplete wherever a handle is made or read.
class RefBase {
protected:
    RefBase() { Track(); }
    RefBase(const RefBase& other) : life_(other.life_), ptr_(other.ptr_) { Track(); }
    RefBase(RefBase&& other) noexcept : life_(std::move(other.life_)), ptr_(other.ptr_) { Track(); }
    RefBase& operator=(const RefBase&) = default;
    RefBase& operator=(RefBase&&) noexcept = default;
    ~RefBase() {
        if (CloneSession* session = CloneSession::Active()) session->Forget(this);
    }

    /// `target` is the T that `object` is the Object part of.
    void Set(const Object* object, void* target);
    void* Target() const { return life_.expired() ? nullptr : ptr_; }
    /// Points at the copy when the target was copied with the tree being cloned.
    void Remap(const CloneMap& map);

private:
    void Track() {
        if (CloneSession* session = CloneSession::Active())
            session->Track(this, [](void* self, const CloneMap& map) { static_cast<RefBase*>(self)->Remap(map); });
    }

    std::weak_ptr<const Object> life_;
    void* ptr_ = nullptr;
};

template <class T>
class Ref : public RefBase {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) { Reset(target); }
    Ref(T& target) { Reset(&target); }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) {
        Reset(other.Get());
    }

    void Reset(T* target) { Set(target ? static_cast<const Object*>(target) : nullptr, target); }

    /// The target, or nullptr once it has been destroyed.
    T* Get() const { return static_cast<T*>(Target()); }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* o) const { return Get() == o; }
};

}  // namespace st
