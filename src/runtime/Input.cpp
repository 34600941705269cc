/*
 * Gathers pointer events into one frame's flags and axes; BeginFrame must come before the frame's
 * events, since it wipes them, while held_ and pointer_ carry over.
 */
#include "runtime/Input.h"

namespace st {

float Input::GetAxis(std::string_view name) const {
    if (name == "Mouse X") return axes_.x;
    if (name == "Mouse Y") return axes_.y;
    return 0;
}

void Input::BeginFrame() {
    pressed_ = released_ = back_ = picks_ = false;
    axes_ = {};
    typed_.clear();
}

void Input::PointerDown(Vec2 position, bool picks) {
    if (held_) {
        PointerMove(position);
    } else {
        drag_ = DragScale(screen_, position);  // a new press: the scale of its drag
        pointer_ = position;
    }
    pressed_ = true;
    picks_ = picks_ || picks;
    held_ = true;
}

void Input::PointerMove(Vec2 position) {
    // Subtracting two totals measured from the press lets a move that crosses the press point use
    // each side's own scale.
    axes_ = axes_ + (drag_.UnitsAt(position) - drag_.UnitsAt(pointer_));
    pointer_ = position;
}

void Input::PointerUp(Vec2 position) {
    PointerMove(position);
    releasedAt_ = position;
    released_ = true;
    held_ = false;
}

}  // namespace st
