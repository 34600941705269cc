#pragma once
// The scene-laid promotion's close control: a click hides the objects named "ad" and
// "blackeffect", then its own.
#include "runtime/Component.h"

namespace st {

class CloseAd : public ComponentT<CloseAd> {
public:
    void OnClick();
};

}  // namespace st
