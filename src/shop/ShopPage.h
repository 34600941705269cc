#pragma once
// The shop: entries of stick textures unlocked by their place in the list (the first free, the
// second for a rewarded advertisement, the third for 50 gems, every later one for 200) and then
// chosen; 25 gems for a rewarded advertisement and 100 once for opening the store page to rate
// the game. The balance label follows the wallet's announcements from the first showing on. A
// locked entry out of reach shakes and the notice says how many gems are missing; where the
// store page cannot open, the notice says that.
#include <string>
#include <vector>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "shop/ShopItem.h"
#include "ui/Toast.h"
#include "ui/UiElements.h"

namespace st {

class AdService;

class ShopPage : public ComponentT<ShopPage> {
public:
    static constexpr int kAdGems = 25;
    static constexpr int kRateUsGems = 100;
    static constexpr const char* kRateUsKey = "RateUsDone";
    static constexpr const char* kGemsKey = "GemsAmount";
    static constexpr const char* kStoreAddress = "market://details?id=";

    Ref<Text> GemValueText;
    std::vector<Ref<ShopItem>> ShopItems;
    /// A component offering the ad service.
    Ref<Component> AdManager;
    Ref<Button> RateUsButton;
    /// Where the shop says what a tap could not do; none says nothing.
    Ref<Toast> Notice;
    int _gemsAmount = 0;
    Ref<ShopItem> _current;

    /// Gems an entry costs at `index`: 0 for the free and the advertised ones.
    static int PriceAt(int index) { return index < 2 ? 0 : index == 2 ? 50 : 200; }
    /// What the notice says when `missing` more gems are needed.
    static std::string MissingGemsText(int missing);
    static constexpr const char* kNoStoreText = "The store page cannot open on this device";

    void Start() override;
    /// An entry's control, with the entry's place in the list; a place outside it does nothing.
    void TapItem(int index);
    /// The free-gems control.
    void RewardedAd();
    void RateUs();
    void Close();
    void SelectItem(int index);

private:
    AdService* Ads() const;
    void ShowGems();
};

}  // namespace st
