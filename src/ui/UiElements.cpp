/*
 * Corrects an element's size delta at each update so that its width over height meets the set
 * ratio.
 */
#include "ui/UiElements.h"

#include <algorithm>

#include "runtime/GameObject.h"
#include "runtime/World.h"
#include "ui/RectTransform.h"

namespace st {

void AspectRatioFitter::Update() {
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt || aspectRatio <= 0) return;
    const Vec2 size = rt->Size();
    switch (aspectMode) {
        case Mode::None: break;
        case Mode::WidthControlsHeight: rt->sizeDelta.y += size.x / aspectRatio - size.y; break;
        case Mode::HeightControlsWidth: rt->sizeDelta.x += size.y * aspectRatio - size.x; break;
        case Mode::FitInParent:
        case Mode::EnvelopeParent: {
            // Stretching first makes Size return the parent's size; it also resets the anchors and
            // the offset.
            rt->Stretch();
            const Vec2 parent = rt->Size();
            if (parent.x <= 0 || parent.y <= 0) break;
            // For a 400 x 200 parent and ratio 1, fitting takes the height and gives 200 x 200,
            // enveloping takes the width and gives 400 x 400.
            const bool widthLimits = (parent.x / parent.y < aspectRatio) == (aspectMode == Mode::FitInParent);
            const Vec2 want =
                widthLimits ? Vec2{parent.x, parent.x / aspectRatio} : Vec2{parent.y * aspectRatio, parent.y};
            rt->sizeDelta = {want.x - parent.x, want.y - parent.y};
            break;
        }
    }
}

}  // namespace st
