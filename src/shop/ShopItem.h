#pragma once
// One entry of the shop: a stick texture, locked (question mark and price, as laid out in the
// scene) until Unlock() shows its picture, and outlined while it is the chosen one.
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"

namespace st {

class ShopItem : public ComponentT<ShopItem> {
public:
    std::string TextureId;
    Ref<GameObject> QuestionMarkImage;
    Ref<GameObject> TextureImage;
    Ref<GameObject> PriceContainer;
    Ref<GameObject> SelectedOutline;
    bool _isSelected = false;
    bool _isUnlocked = false;

    bool IsSelected() const { return _isSelected; }
    void Select();
    void UnSelect();
    bool IsUnlocked() const { return _isUnlocked; }
    void Unlock();
};

}  // namespace st
