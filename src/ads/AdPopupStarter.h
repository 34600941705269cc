#pragma once
// Starts the popup's getAdJson when this starts, as the popup's own routine. The scene adds it
// only when a promotion endpoint is configured; without it nothing ever fetches the document.
#include "ads/AdPopup.h"
#include "runtime/Component.h"

namespace st {

class AdPopupStarter : public ComponentT<AdPopupStarter> {
public:
    Ref<AdPopup> popup;  // set in the scene

    void Start() override;
};

}  // namespace st
