/*
 * Keeps an entry's flags and the visibility of its scene objects in step; a reference that is not
 * set is skipped, so an entry may lack parts.
 */
#include "shop/ShopItem.h"

namespace st {

namespace {
void Show(const Ref<GameObject>& object, bool shown) {
    if (object) object->SetActive(shown);
}
}  // namespace

void ShopItem::Select() {
    _isSelected = true;
    Show(SelectedOutline, true);
}

void ShopItem::UnSelect() {
    _isSelected = false;
    Show(SelectedOutline, false);
}

void ShopItem::Unlock() {
    _isUnlocked = true;
    Show(TextureImage, true);
    Show(PriceContainer, false);
    Show(QuestionMarkImage, false);
}

}  // namespace st
