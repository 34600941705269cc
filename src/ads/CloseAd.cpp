/*
 * A click hides the promotion through RedirectAd's helper, which only logs a missing object.
 */
#include "ads/CloseAd.h"

#include "ads/RedirectAd.h"
#include "runtime/GameObject.h"

namespace st {

void CloseAd::OnClick() {
    HidePromotionPart(world(), "ad");
    HidePromotionPart(world(), "blackeffect");
    gameObject().SetActive(false);
}

}  // namespace st
