#pragma once
// The immediate-mode overlay pass: components draw screen-space rectangles after the UI
// (the fade uses it). The renderer consumes the list; headless runs keep it for tests.
#include <vector>

#include "runtime/Math.h"

namespace st {

struct OverlayRect {
    float x, y, width, height;  // pixels, origin bottom left
    Color color;
};

class Overlay {
public:
    void DrawRect(float x, float y, float width, float height, Color color) {
        rects_.push_back({x, y, width, height, color});
    }
    const std::vector<OverlayRect>& Rects() const { return rects_; }
    void Clear() { rects_.clear(); }

private:
    std::vector<OverlayRect> rects_;
};

}  // namespace st
