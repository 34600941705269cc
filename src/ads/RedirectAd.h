#pragma once
// The scene-laid promotion's link: a click opens the store page of `packagename` and hides the
// promotion: the objects named "blackeffect" and "closead", then its own.
#include <string>

#include "runtime/Component.h"

namespace st {

class RedirectAd : public ComponentT<RedirectAd> {
public:
    static constexpr const char* kStorePage = "market://details?id=";

    std::string packagename;  // set in the scene

    void OnClick();
};

/// Hides the scene object of that name, wherever it is; logs when there is none.
void HidePromotionPart(World& world, const char* name);

}  // namespace st
