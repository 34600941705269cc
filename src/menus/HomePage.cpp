#include "menus/HomePage.h"

#include <algorithm>
#include <cstdint>

#include "classic/GamePage.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "platform/PreferenceStore.h"
#include "platform/World.h"

namespace st {

void HomePage::Start() {
    LogsManager::LogEvent("HomePage");
    if (world().prefs().HasKey(kGemsKey)) _gemsAmount = world().prefs().GetInt(kGemsKey, 0);
    if (GemValueText) GemValueText->text = std::to_string(_gemsAmount);
    LogsManager::LogEvent("GemsLoaded", AnalyticsParams{{"total", _gemsAmount}});
    LLEvent::On("Game.SpendGems", [this](int value) { ChangeGems(-value, value, "SpendGems"); });
    LLEvent::On("Game.IncreaseGems", [this](int value) { ChangeGems(value, value, "IncreaseGems"); });
}

void HomePage::ChangeGems(int delta, int value, const char* event) {
    // Saturate rather than overflow: amounts are small, but a 32-bit wrap would be undefined.
    const long long next = static_cast<long long>(_gemsAmount) + delta;
    _gemsAmount = static_cast<int>(std::clamp<long long>(next, INT32_MIN, INT32_MAX));
    LogsManager::LogEvent(event, AnalyticsParams{{"value", value}, {"total", _gemsAmount}});
    if (GemValueText) GemValueText->text = std::to_string(_gemsAmount);
    // Stored before it is announced: listeners always see the stored balance.
    world().prefs().SetInt(kGemsKey, _gemsAmount);
    const EventArg total{std::int32_t{_gemsAmount}};
    LLEvent::Emit("Game.UpdateGems", std::span(&total, 1));
}

void HomePage::NewGame(const std::string& mode) {
    gameObject().SetActive(false);
    if (!GamePage) return;
    GamePage->SetActive(true);
    if (auto* page = GamePage->GetComponent<class GamePage>()) page->NewGame(mode);
}

void HomePage::GoToShop() {
    LogsManager::LogEvent("GoToShop");
    if (ShopPage) ShopPage->SetActive(true);
}

void HomePage::GoHome() {
    LogsManager::LogEvent("GoBackHome");
    if (StackTowerGamePage) StackTowerGamePage->SetActive(false);
    if (GamePage) {
        if (auto* page = GamePage->GetComponent<class GamePage>()) page->Clean();
        GamePage->SetActive(false);
    }
    gameObject().SetActive(true);
}

}  // namespace st
