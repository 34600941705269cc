#pragma once
// The immediate-mode overlay pass: components draw screen-space rectangles after the UI
// (the fade uses it). The renderer consumes the list; headless runs keep it for tests.
// A lower depth lies over a higher one; equal depths lie in the order they were drawn.
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "runtime/Math.h"

namespace st {

struct OverlayRect {
    float x, y, width, height;  // pixels, origin bottom left
    Color color;
    std::string texture;  // a picture stretched over the rect and tinted; empty or unknown draws plain
    float depth = 0;
};

class Overlay {
public:
    void DrawRect(float x, float y, float width, float height, Color color, float depth = 0) {
        rects_.push_back({x, y, width, height, color, {}, depth});
    }
    void DrawTexture(float x, float y, float width, float height, std::string texture, Color color, float depth = 0) {
        rects_.push_back({x, y, width, height, color, std::move(texture), depth});
    }
    /// In the order they were drawn.
    const std::vector<OverlayRect>& Rects() const { return rects_; }
    /// Back to front: the highest depth first, the one that lies over all others last.
    std::vector<const OverlayRect*> InDrawingOrder() const {
        std::vector<const OverlayRect*> order;
        order.reserve(rects_.size());
        for (const OverlayRect& r : rects_) order.push_back(&r);
        std::stable_sort(order.begin(), order.end(),
                         [](const OverlayRect* a, const OverlayRect* b) { return a->depth > b->depth; });
        return order;
    }
    void Clear() { rects_.clear(); }

private:
    std::vector<OverlayRect> rects_;
};

}  // namespace st
