#pragma once
// Where a box can go clear of other rects: straight down from where it stands, under each rect
// in its way, so that an overlay never covers a control.
#include <vector>

#include "ui/RectTransform.h"

namespace st {

/// `box` moved down (towards y = 0) until it overlaps none of `keepClear` by less than `gap`;
/// `box` as it is when it would leave the screen's bottom first.
Rect ClearSpot(Rect box, const std::vector<Rect>& keepClear, float gap);

}  // namespace st
