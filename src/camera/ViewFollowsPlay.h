#pragma once
// Raises the view, eased, to the height that the shown game page asks for (a stack that grows
// upward), and lowers it back when no shown page asks. Sits before the OrbitView it drives.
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

    void Update() override;
};

}  // namespace st
