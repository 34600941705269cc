#pragma once
// The menu page every game starts from, and the only holder of the gem balance: it changes the
// balance on "Game.SpendGems" and "Game.IncreaseGems", stores it under "GemsAmount", then
// announces it with "Game.UpdateGems".
#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UiElements.h"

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

    std::string _specialGameMod = "infinite_tower";
    int _gemsAmount = 0;

    void Start() override;
    void NewGame(const std::string& mode);
    void GoToShop();
    void GoHome();

private:
    void ChangeGems(int delta, int value, const char* event);
};

}  // namespace st
