#pragma once
// Actions run in the order added, for a control's click or a countdown's end. One set in the
// scene acts on a target component and is kept by copies, acting on the target's copy when the
// target was copied with it; one added by code at run time is the original's alone.
#include <functional>
#include <type_traits>
#include <vector>

#include "runtime/Component.h"
#include "runtime/Ref.h"

namespace st {

class ClickEvent {
public:
    ClickEvent() = default;
    ClickEvent(const ClickEvent& other);
    ClickEvent& operator=(const ClickEvent& other);

    /// Calls `action` on `target`, or nothing once `target` is gone.
    template <class T>
    void AddListener(T& target, std::type_identity_t<void (*)(T&)> action) {
        listeners_.push_back({Ref<Component>(target), [action](Component& c) { action(static_cast<T&>(c)); }, {}});
    }
    void AddListener(std::function<void()> handler) { listeners_.push_back({{}, {}, std::move(handler)}); }
    void RemoveAllListeners() { listeners_.clear(); }
    /// Runs every listener, each guarded as the hook `hook` of `owner`.
    void Invoke(Component& owner, const char* hook) const;

private:
    struct Listener {
        Ref<Component> target;  // with `action`: set in the scene
        std::function<void(Component&)> action;
        std::function<void()> handler;  // added at run time
    };
    std::vector<Listener> listeners_;
};

}  // namespace st
