#pragma once
// The scene-laid promotion's link: a click opens the store page of `packagename` and hides the
// promotion: the objects named "blackeffect" and "closead", then its own. Where the page cannot
// open, the notice says so.
#include <string>

#include "runtime/Component.h"
#include "runtime/Ref.h"
#include "ui/Toast.h"

namespace st {

class RedirectAd : public ComponentT<RedirectAd> {
public:
    static constexpr const char* kStorePage = "market://details?id=";
    static constexpr const char* kCannotOpenText = "The store page cannot open on this device";

    std::string packagename;  // set in the scene
    Ref<Toast> Notice;        // set in the scene; none says nothing

    void OnClick();
};

/// Hides the scene object of that name, wherever it is; logs when there is none.
void HidePromotionPart(World& world, const char* name);

}  // namespace st
