/*
 * Switches between the menu and the game pages, and keeps the gem count in step with events raised
 * elsewhere. Start loads the stored balance before it subscribes, so that a change adds to the
 * saved amount and not to zero. Both subscriptions go through ChangeGems. Starting a game hides
 * this page and drives the other through IGamePage; GoHome undoes that.
 */
#include "menus/HomePage.h"

#include <algorithm>
#include <cstdint>

#include "core/IGamePage.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "runtime/PreferenceStore.h"
#include "runtime/World.h"
#include "shop/TextureManager.h"

namespace st {

namespace {
// Null for an unset page as well as for one without an IGamePage, so callers need a single test.
IGamePage* PageOf(const Ref<GameObject>& page) { return page ? page->GetComponent<IGamePage>() : nullptr; }

// Shows the page before its game starts, as a player sees it.
void Open(const Ref<GameObject>& page, const std::string& mode) {
    if (!page) return;
    page->SetActive(true);
    if (IGamePage* game = PageOf(page)) game->StartGame(mode);
}

void Close(const Ref<GameObject>& page) {
    if (IGamePage* game = PageOf(page)) game->CleanUp();
    if (page) page->SetActive(false);
}
}  // namespace

void HomePage::Start() {
    LogsManager::LogEvent("HomePage");
    if (world().prefs().HasKey(kGemsKey)) _gemsAmount = world().prefs().GetInt(kGemsKey, 0);
    if (GemValueText) GemValueText->text = std::to_string(_gemsAmount);
    LogsManager::LogEvent("GemsLoaded", AnalyticsParams{{"total", _gemsAmount}});
    // The delta is negated but the logged value is not: spending 30 from 100 passes -30 and 30,
    // leaving a total of 70.
    LLEvent::On("Game.SpendGems", [this](int value) { ChangeGems(-value, value, "SpendGems"); });
    LLEvent::On("Game.IncreaseGems", [this](int value) { ChangeGems(value, value, "IncreaseGems"); });
    TextureManager::Init(world().prefs());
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
    Open(GamePage, mode);
}

void HomePage::NewStackGame() {
    gameObject().SetActive(false);
    Open(StackTowerGamePage, "stack_tower");
}

void HomePage::GoToShop() {
    LogsManager::LogEvent("GoToShop");
    if (ShopPage) ShopPage->SetActive(true);
}

void HomePage::GoHome() {
    LogsManager::LogEvent("GoBackHome");
    // Nothing records which game ran, so both pages are closed, and CleanUp has to cope with a
    // page that started none.
    Close(StackTowerGamePage);
    Close(GamePage);
    gameObject().SetActive(true);
}

}  // namespace st
