#pragma once
// Raises the view, eased, to the height that the shown game page asks for (a stack that grows
// upward), or draws it back from the foot of the page's tower as far as keeps that tower whole in
// its framing; it comes back when no shown page asks. It eases in real time, paused games too.
// Sits before the OrbitView it drives.
#include <vector>

#include "camera/OrbitView.h"
#include "runtime/Component.h"
#include "runtime/Ref.h"

namespace st {

class ViewFollowsPlay : public ComponentT<ViewFollowsPlay> {
public:
    Ref<OrbitView> View;
    /// Components offering the game-page interface; the first shown one that asks is followed.
    std::vector<Ref<Component>> Pages;
    /// Fraction of the way left that the view closes each second.
    float Rate = 0.95f;
    /// Height of the tallest tower that the view's own framing holds, world units.
    float FramedHeight = 1;

    void Update() override;
};

}  // namespace st
