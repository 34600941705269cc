/*
 * Computes where a UI element lies by walking up its parents on every call, with nothing cached,
 * so a changed anchor shows at the next query. Two helpers call each other: one finds the parent's
 * rect, the other places the element within it. They work in reference pixels, and only the final
 * screen rect is multiplied by the canvas scale.
 */
#include "ui/RectTransform.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

namespace {
// Rect of the parent in reference pixels relative to the canvas origin.
Rect LocalRect(const RectTransform& rt);

Rect ParentRect(const RectTransform& rt) {
    const Transform* parent = rt.transform().Parent();
    if (!parent) return {};
    // The parent's own RectTransform is tried first, so a canvas counts here only on an object
    // without one.
    if (auto* prt = parent->gameObject().GetComponent<RectTransform>()) return LocalRect(*prt);
    if (auto* canvas = parent->gameObject().GetComponent<Canvas>()) {
        const float s = canvas->ScaleFactor();
        const Rect screen = canvas->ScreenRect();
        return {0, 0, screen.width / s, screen.height / s};
    }
    return {};
}

Rect LocalRect(const RectTransform& rt) {
    const Rect p = ParentRect(rt);
    const float minX = p.x + p.width * rt.anchorMin.x, maxX = p.x + p.width * rt.anchorMax.x;
    const float minY = p.y + p.height * rt.anchorMin.y, maxY = p.y + p.height * rt.anchorMax.y;
    const float w = std::max(0.0f, maxX - minX + rt.sizeDelta.x);
    const float h = std::max(0.0f, maxY - minY + rt.sizeDelta.y);
    const float pivotX = minX + (maxX - minX) * rt.pivot.x + rt.anchoredPosition.x;
    const float pivotY = minY + (maxY - minY) * rt.pivot.y + rt.anchoredPosition.y;
    // With a parent 540 wide at x 0, anchors 0 and 1, pivot 0.5 and a size delta of -20, w is 520,
    // the pivot lies at 270 and x is 270 - 260 = 10.
    return {pivotX - w * rt.pivot.x, pivotY - h * rt.pivot.y, w, h};
}

const Canvas* FindCanvas(const RectTransform& rt) {
    for (const Transform* t = rt.transform().Parent(); t; t = t->Parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) return c;
    return nullptr;
}
}  // namespace

float Canvas::ScaleFactor() const {
    const Vec2 screen = world().ScreenSize();
    if (constantPixelSize || referenceResolution.x <= 0 || referenceResolution.y <= 0) return 1;
    // The smaller ratio keeps the whole reference area on screen: 540 x 960 on 1080 x 1440 gives
    // min(2, 1.5) = 1.5.
    return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
}

Rect Canvas::ScreenRect() const {
    const Vec2 screen = world().ScreenSize();
    return {0, 0, screen.x, screen.y};
}

Rect RectTransform::ScreenRect() const {
    const Canvas* canvas = FindCanvas(*this);
    const float s = canvas ? canvas->ScaleFactor() : 1.0f;
    const Rect r = LocalRect(*this);
    return {r.x * s, r.y * s, r.width * s, r.height * s};
}

Vec2 RectTransform::Size() const {
    const Rect r = LocalRect(*this);
    return {r.width, r.height};
}

}  // namespace st
