/*
 * Copies and runs a control's list of listeners; copying keeps those with a target action and
 * drops plain handlers, and a target that is gone is skipped on a run.
 */
#include "ui/ClickEvent.h"

#include "runtime/World.h"

namespace st {

ClickEvent::ClickEvent(const ClickEvent& other) {
    for (const Listener& l : other.listeners_)
        if (l.action) listeners_.push_back(l);
}

ClickEvent& ClickEvent::operator=(const ClickEvent& other) {
    if (this != &other) {
        // Going through the copy constructor applies its filter, and the old list stays until the
        // new one is complete.
        ClickEvent copy(other);
        listeners_ = std::move(copy.listeners_);
    }
    return *this;
}

void ClickEvent::Invoke(Component& owner, const char* hook) const {
    // A listener may rebuild the list (a page re-wiring its controls): run a copy.
    const auto listeners = listeners_;
    for (const Listener& l : listeners) {
        if (l.handler) {
            owner.world().Guard(owner, hook, l.handler);
        } else if (Component* target = l.target.Get(); target && l.action) {
            owner.world().Guard(owner, hook, [&] { l.action(*target); });
        }
    }
}

}  // namespace st
