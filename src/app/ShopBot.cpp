#include "app/ShopBot.h"

#include <cstdlib>
#include <string>

#include "app/ControlPress.h"
#include "runtime/GameObject.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "shop/ShopPage.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"

namespace st {

namespace {
// Frames to let a press play out before the next: long enough for an advertisement to open.
constexpr int kSettle = 90;
}  // namespace

bool ShopBot::Press(Input& input, const Component* control, const char* waiting) {
    const std::optional<Vec2> at = PressControl(input, control);
    if (!at) return false;
    waiting_ = waiting;
    pointer_ = *at;
    release_ = true;
    cooldown_ = kSettle;
    return true;
}

void ShopBot::Feed(World& world, Input& input) {
    if (release_) {
        input.PointerUp(pointer_);
        release_ = false;
        done_ = finishing_;  // the last choice is made with this release
        return;
    }
    if (done_ || cooldown_-- > 0) return;
    const GamePages* pages = GamePages::Of(world);
    if (pages && Shown(pages->adCard.Get())) {  // an advertisement plays out
        waiting_ = "an advertisement to end";
        return;
    }
    const ShopPage* shop = pages ? pages->shop.Get() : nullptr;
    if (!Shown(shop)) {
        waiting_ = "the shop";
        return;
    }
    // The balance as the label shows it, and each entry's look: locked while its price shows.
    const int gems = std::atoi(shop->GemValueText ? shop->GemValueText->text.c_str() : "0");
    bool lockedOutOfReach = false;
    for (std::size_t i = 0; i < shop->ShopItems.size(); ++i) {
        const ShopItem* entry = shop->ShopItems[i].Get();
        if (!entry || !entry->PriceContainer || !entry->PriceContainer->ActiveSelf()) continue;
        const int index = static_cast<int>(i);
        if (index >= 2 && gems < ShopPage::PriceAt(index)) {
            lockedOutOfReach = true;
            continue;
        }
        // The advertised entry opens when its advertisement has been watched; the others at once.
        if (index > 0 && Press(input, entry, index == 1 ? kWaitingForAd : "a purchase")) return;
    }
    if (lockedOutOfReach) {
        Press(input, pages->controls.shopFreeGems.Get(), kWaitingForAd);
        return;
    }
    finishing_ = !shop->ShopItems.empty() && Press(input, shop->ShopItems.back().Get(), "its choice");
}

}  // namespace st
