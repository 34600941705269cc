#pragma once
// A scene object: a name, a transform, components, and a shown/hidden flag that applies to
// its whole subtree. Objects belong to their world; hold them through Ref<GameObject>.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Object.h"
#include "runtime/Transform.h"

namespace st {

class World;

class GameObject final : public Object {
public:
    GameObject(World& world, std::string name);
    GameObject(const GameObject&) = delete;
    GameObject& operator=(const GameObject&) = delete;

    World& world() const { return *world_; }
    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }

    const std::string& Name() const { return name_; }
    void SetName(std::string name);

    bool ActiveSelf() const { return activeSelf_; }
    /// Shown, and every ancestor shown; templates are never active in the hierarchy.
    bool ActiveInHierarchy() const;
    void SetActive(bool active);
    bool IsTemplate() const { return isTemplate_; }
    bool IsDestroyed() const { return destroyed_; }

    /// Adds a component; it wakes at once if the object is live and shown.
    template <class T, class... Args>
    T& AddComponent(Args&&... args) {
        auto c = std::make_shared<T>(std::forward<Args>(args)...);
        T& ref = *c;
        Attach(std::move(c));
        return ref;
    }
    template <class T>
    T* GetComponent() const {
        for (auto& c : components_)
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
        return nullptr;
    }
    template <class T>
    T* GetComponentInChildren() const;
    template <class T>
    std::vector<T*> GetComponentsInChildren() const;
    const std::vector<std::shared_ptr<Component>>& Components() const { return components_; }
    /// Removes a component at the end of the frame.
    void RemoveComponent(Component& c);

    /// Runs the handlers registered for `message` on this object's components.
    void SendMessage(std::string_view message);

private:
    friend class World;
    void Attach(std::shared_ptr<Component> c);

    World* world_;
    std::string name_;
    Transform transform_;
    std::vector<std::shared_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool isTemplate_ = false;
    bool destroyed_ = false;
};

template <class T>
T* GameObject::GetComponentInChildren() const {
    if (auto* t = GetComponent<T>()) return t;
    for (Transform* child : transform_.Children())
        if (auto* t = child->gameObject().GetComponentInChildren<T>()) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (Transform* child : transform_.Children()) {
        auto sub = child->gameObject().GetComponentsInChildren<T>();
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

}  // namespace st
