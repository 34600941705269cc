#pragma once
// Base of every behaviour attached to a scene object. The world calls the hooks in a fixed
// order each frame (see World.h); a hidden object's components get no hooks, and their
// routines end for good. Exceptions escaping a hook go to the debug log.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "runtime/Object.h"
#include "runtime/Ref.h"
#include "runtime/Routine.h"

namespace st {

class GameObject;
class Transform;
class World;
class Collider;
class Overlay;

class Component : public Object {
public:
    Component() = default;
    Component(const Component& o) : Object(o), enabled_(o.enabled_) {}
    Component& operator=(const Component&) = delete;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool Enabled() const { return enabled_; }
    void SetEnabled(bool enabled);
    bool IsActiveAndEnabled() const;
    bool Started() const { return started_; }

    /// Starts a routine now: it runs to its first wait before this call returns.
    void StartRoutine(Routine routine);
    void StopAllRoutines();

    /// Handler for a named message sent to this component's object.
    void OnMessage(std::string name, std::function<void()> handler);

    /// Whether the class has an Update of its own: the frame calls only those. ComponentT knows.
    virtual bool HasOwnUpdate() const { return true; }

    /// Deep copy for template instantiation; use ComponentT to get it for free. Handles in
    /// the copy that name objects of the copied tree are re-pointed afterwards (see Ref).
    virtual std::shared_ptr<Component> Clone() const = 0;

    // Lifecycle hooks, in the order the world calls them.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Event hooks.
    virtual void OnPointerDown() {}
    virtual void OnContactBegin(Collider& /*other*/) {}
    virtual void OnOverlay(Overlay& /*overlay*/) {}

private:
    friend class World;
    friend class GameObject;
    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;           // OnEnable ran and OnDisable has not
    bool updateListed_ = false;   // in the world's update list, or waiting to join it
    std::uint64_t enlisted_ = 0;  // the world's creation order
    std::vector<std::pair<std::string, std::function<void()>>> messages_;
};

/// Supplies Clone() by copy construction, and tells whether Derived or a base between it and
/// Component declares Update.
template <class Derived, class Base = Component>
class ComponentT : public Base {
public:
    std::shared_ptr<Component> Clone() const override {
        return std::make_shared<Derived>(static_cast<const Derived&>(*this));
    }
    bool HasOwnUpdate() const override { return !std::is_same_v<decltype(&Derived::Update), void (Component::*)()>; }
};

}  // namespace st
