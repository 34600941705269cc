#include "ui/ClearSpot.h"

namespace st {

namespace {
bool Overlap(const Rect& a, const Rect& b, float gap) {
    return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
           b.y < a.y + a.height + gap;
}
}  // namespace

Rect ClearSpot(Rect box, const std::vector<Rect>& keepClear, float gap) {
    Rect at = box;
    // Each step goes under a rect that is in the way, so it ends within one step a rect.
    for (std::size_t step = 0; step <= keepClear.size(); ++step) {
        const Rect* blocking = nullptr;
        for (const Rect& r : keepClear)
            if (Overlap(at, r, gap) && (!blocking || r.y < blocking->y)) blocking = &r;
        if (!blocking) return at;
        at.y = blocking->y - gap - at.height;
        if (at.y < 0) return box;
    }
    return box;
}

}  // namespace st
