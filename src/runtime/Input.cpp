#include "runtime/Input.h"

namespace st {

float Input::GetAxis(std::string_view name) const {
    const float unitsPerPixel = screen_.x > 0 ? 90.0f / screen_.x : 0.0f;
    if (name == "Mouse X") return delta_.x * unitsPerPixel;
    if (name == "Mouse Y") return delta_.y * unitsPerPixel;
    return 0;
}

void Input::BeginFrame() {
    pressed_ = released_ = back_ = picks_ = false;
    delta_ = {};
}

void Input::PointerDown(Vec2 position, bool picks) {
    delta_ = delta_ + (position - pointer_) * (held_ ? 1.0f : 0.0f);
    pointer_ = position;
    pressed_ = true;
    picks_ = picks_ || picks;
    held_ = true;
}

void Input::PointerMove(Vec2 position) {
    delta_ = delta_ + (position - pointer_);
    pointer_ = position;
}

void Input::PointerUp(Vec2 position) {
    PointerMove(position);
    releasedAt_ = position;
    released_ = true;
    held_ = false;
}

}  // namespace st
