/*
 * Keeps one flag and swaps the Image's sprite name to match, for clicks and outside callers alike.
 */
#include "camera/UIToggle.h"

#include "runtime/GameObject.h"
#include "ui/UiElements.h"

namespace st {

void UIToggle::Start() {
    if (!SwitchOnTouch) return;
    // The listener holds a Ref, so late clicks find null.
    if (Button* button = gameObject().GetComponent<Button>())
        button->AddListener([self = Ref<UIToggle>(this)] {
            if (UIToggle* toggle = self.Get()) toggle->SetState(!toggle->_state);
        });
}

void UIToggle::SetState(bool state) {
    _state = state;
    if (Image* image = gameObject().GetComponent<Image>()) image->sprite = state ? ImageOn : ImageOff;
}

}  // namespace st
