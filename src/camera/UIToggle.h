#pragma once
// A two-state widget: shows ImageOn or ImageOff on its object's Image. With SwitchOnTouch a
// click on its object's Button flips the state. The meaning of the state is its user's.
#include <string>

#include "runtime/Component.h"

namespace st {

class UIToggle : public ComponentT<UIToggle> {
public:
    std::string ImageOn;  // sprite names
    std::string ImageOff;
    bool SwitchOnTouch = false;

    /// Registers the click handler when SwitchOnTouch is set.
    void Start() override;
    void SetState(bool state);
    void SwitchState() { SetState(!_state); }

private:
    bool _state = true;
};

}  // namespace st
