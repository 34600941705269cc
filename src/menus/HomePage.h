#pragma once
// The menu page every game starts from, and the only holder of the gem balance: it changes the
// balance on "Game.SpendGems" and "Game.IncreaseGems", stores it under "GemsAmount", then
// announces it with "Game.UpdateGems".
#include <string>

#include "runtime/Component.h"
#include "runtime/GameObject.h"
#include "ui/UiElements.h"

namespace st {

class HomePage : public ComponentT<HomePage> {
public:
    static constexpr const char* kGemsKey = "GemsAmount";

    // Set in the scene.
    Ref<GameObject> GamePage;
    Ref<GameObject> InfiniteTowerGamePage;
    Ref<GameObject> StackTowerGamePage;
    Ref<Text> SpecialGameModButtonText;
    Ref<GameObject> ShopPage;
    Ref<Text> GemValueText;

    void Start() override;
    /// Shows the classic page and starts a game in `mode` ("solo", "pvp" or "pva").
    void NewGame(const std::string& mode);
    /// Shows the stack tower page and starts a game on it.
    void NewStackGame();
    void GoToShop();
    void GoHome();

    int GemsAmount() const { return _gemsAmount; }

private:
    void ChangeGems(int delta, int value, const char* event);

    std::string _specialGameMod = "infinite_tower";
    int _gemsAmount = 0;
};

}  // namespace st
