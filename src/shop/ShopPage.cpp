/*
 * Keeps the shop's entries in step with the stored textures and trades gems or a watched
 * advertisement for new ones. Start copies the saved state into the entries; after that TapItem
 * picks the route for a tap, and while the shop exists a successful route ends in SelectItem. The
 * page never changes the balance itself: it emits spend and increase events, and its own copy,
 * _gemsAmount, follows when "Game.UpdateGems" arrives.
 */
#include "shop/ShopPage.h"

#include "core/AdService.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "runtime/Debug.h"
#include "runtime/PreferenceStore.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"
#include "shop/TextureManager.h"
#include "ui/Shake.h"

namespace st {

namespace {
// The span points at a local, so the argument is valid only during the call.
void EmitGems(const char* name, int amount) {
    const EventArg arg{std::int32_t{amount}};
    LLEvent::Emit(name, std::span(&arg, 1));
}

AnalyticsParams TextureParams(const std::string& id) { return {{"textureId", id}}; }
}  // namespace

std::string ShopPage::MissingGemsText(int missing) {
    return "You need " + std::to_string(missing) + (missing == 1 ? " more gem" : " more gems");
}

AdService* ShopPage::Ads() const { return dynamic_cast<AdService*>(AdManager.Get()); }

void ShopPage::ShowGems() {
    if (GemValueText) GemValueText->text = std::to_string(_gemsAmount);
}

void ShopPage::Start() {
    LogsManager::LogEvent("ShopPage");
    if (world().prefs().HasKey(kGemsKey)) _gemsAmount = world().prefs().GetInt(kGemsKey, 0);
    ShowGems();
    LLEvent::On(
        "Game.UpdateGems",
        [this](int balance) {
            _gemsAmount = balance;
            ShowGems();
        },
        1);
    // A fallback for when no entry matches the chosen id: the first entry becomes the current one,
    // though the loop below leaves it without an outline.
    if (!ShopItems.empty()) _current = ShopItems.front();
    const std::optional<std::string> chosen = TextureManager::GetCurrentStickTexture();
    for (const Ref<ShopItem>& entry : ShopItems) {
        if (!entry) continue;
        if (TextureManager::IsUnlocked(entry->TextureId)) entry->Unlock();
        if (chosen && entry->TextureId == *chosen) {
            entry->Select();
            _current = entry;
        } else {
            entry->UnSelect();
        }
    }
    if (world().prefs().HasKey(kRateUsKey) && RateUsButton) RateUsButton->interactable = false;
}

// Does not ask whether the entry is unlocked; callers see to that first. The choice is also
// stored, so sticks made later wear it.
void ShopPage::SelectItem(int index) {
    if (index < 0 || index >= static_cast<int>(ShopItems.size()) || !ShopItems[static_cast<std::size_t>(index)]) return;
    // The old entry is cleared before the new one is set, because both may be the same: in the
    // other order, tapping the chosen entry would remove its outline.
    if (_current) _current->UnSelect();
    ShopItem& entry = *ShopItems[static_cast<std::size_t>(index)];
    entry.Select();
    TextureManager::SetCurrentStickTexture(entry.TextureId);
    _current = entry;
}

void ShopPage::TapItem(int index) {
    // Controls pass their own place; anything else is not an entry.
    if (index < 0 || index >= static_cast<int>(ShopItems.size()) || !ShopItems[static_cast<std::size_t>(index)]) return;
    ShopItem& entry = *ShopItems[static_cast<std::size_t>(index)];
    const std::string id = entry.TextureId;
    LogsManager::LogEvent("TapShopItem", TextureParams(id));
    if (index == 0 || entry.IsUnlocked()) {
        SelectItem(index);
        LogsManager::LogEvent("SelectTexture", TextureParams(id));
        return;
    }
    if (index == 1) {
        AdService* ads = Ads();
        if (!ads) return;
        // The advertisement may finish much later, so the callback holds handles it can test, and
        // its own copy of the id, instead of references into the page.
        const Ref<ShopPage> self(*this);
        const Ref<ShopItem> item(entry);
        // Runs even if the player has moved on in the shop or closed it.
        ads->showRewardAd(
            [self, item, index, id] {
                LogsManager::LogEvent("UnlockTexture", TextureParams(id));
                TextureManager::Unlock(id);
                if (self && item) {
                    item->Unlock();
                    self->SelectItem(index);
                } else {
                    TextureManager::SetCurrentStickTexture(id);  // watched for: kept though the shop went
                }
            },
            [] {});
        return;
    }
    const int price = PriceAt(index);
    // A balance equal to the price is enough. With 30 gems, the entry at index 2 costs 50, so it
    // shakes and the notice asks for 20 more.
    if (_gemsAmount < price) {
        if (auto* shake = entry.gameObject().GetComponent<Shake>()) shake->Play();
        if (Notice) Notice->Show(MissingGemsText(price - _gemsAmount));
        return;
    }
    LogsManager::LogEvent("UnlockTexture", TextureParams(id));
    EmitGems("Game.SpendGems", price);
    // Stored before the entry changes its look, so the purchase is kept for the next start, when
    // Start unlocks the entry again.
    TextureManager::Unlock(id);
    entry.Unlock();
    SelectItem(index);
}

void ShopPage::RewardedAd() {
    AdService* ads = Ads();
    if (!ads) return;
    ads->showRewardAd([] { EmitGems("Game.IncreaseGems", kAdGems); }, [] {});
}

void ShopPage::RateUs() {
    const std::string address = kStoreAddress + world().runtime().ApplicationId();
    Debug::Log("Open url: " + address);
    // Paid whether or not the page opened, as ever; the player is told when it did not.
    if (!world().runtime().OpenUrl(address) && Notice) Notice->Show(kNoStoreText);
    // The key's presence, not its value, marks the reward as paid: the first call gives 100 gems,
    // and later ones still try the store page but stop here.
    if (world().prefs().HasKey(kRateUsKey)) return;
    EmitGems("Game.IncreaseGems", kRateUsGems);
    world().prefs().SetInt(kRateUsKey, 1);
    if (RateUsButton) RateUsButton->interactable = false;
}

void ShopPage::Close() { gameObject().SetActive(false); }

}  // namespace st
