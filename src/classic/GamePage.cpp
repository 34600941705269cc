#include "classic/GamePage.h"

#include "camera/ARCamera.h"
#include "camera/OrbitView.h"
#include "camera/UIToggle.h"
#include "classic/StickBehaviour.h"
#include "classic/Tower.h"
#include "core/AdService.h"
#include "core/IGameOverPopup.h"
#include "core/LLEvent.h"
#include "core/LogsManager.h"
#include "core/NewGameBookkeeping.h"
#include "feedback/CameraShake.h"
#include "feedback/ScorePopups.h"
#include "physics/RigidBody.h"
#include "runtime/Debug.h"
#include "runtime/Random.h"
#include "runtime/World.h"

namespace st {

namespace {

void Show(const Ref<GameObject>& o, bool shown) {
    if (o) o->SetActive(shown);
}
void SetText(const Ref<Text>& t, std::string s) {
    if (t) t->text = std::move(s);
}
}  // namespace

AdService* GamePage::Ads() const { return dynamic_cast<AdService*>(AdManager.Get()); }
IGameOverPopup* GamePage::Popup() const { return dynamic_cast<IGameOverPopup*>(GameOverPopup.Get()); }

Tower* GamePage::TowerList() const {
    if (!Tower) return nullptr;
    Transform* child = Tower->transform().Find("Tower");
    return child ? child->gameObject().GetComponent<class Tower>() : nullptr;
}

void GamePage::Start() {
    Show(ARPopup, false);
    Show(HomeButton, true);
    LLEvent::On("game.stickTouched", [this] { OnStickTouched(); });
    LLEvent::On("Game.StickDestroy", [this](StickBehaviour* stick) { OnStickDestroyed(stick); });
    const bool arMode = ARCamera && ARCamera->ARMode();
    if (ARSwitchButton)
        if (auto* toggle = ARSwitchButton->GetComponent<UIToggle>()) toggle->SetState(arMode);
    Show(RecenterButton, arMode);
}

void GamePage::OnEnable() { Show(Tower, true); }
void GamePage::OnDisable() { Show(Tower, false); }

void GamePage::NewGame(const std::string& newMode) {
    // The last game's shake ends first: the new tower is placed by the camera.
    if (Shake) Shake->Stop();
    if (ScorePopups) ScorePopups->Clear();
    Show(HomeButton, true);
    ++_gameCount;
    LogNewGame(world(), newMode, _gameCount);
    IGameOverPopup* popup = Popup();
    PaceInterstitial(world(), _pubCount, Ads(), popup && popup->HasWatchedAds());

    TopRow = 15;
    _currentStickOnTopRow = 3;
    _gameover = false;
    if (popup) {
        popup->Hide();
        popup->SetCurrentGameMod(newMode);
        popup->SetOnRestartCallback([this] { Restart(); });
    }
    Show(FinalPopup, false);

    if (newMode == "solo") {
        Show(ScoreObject, true);
        Show(TurnObject, false);
        _score = 0;
        SetText(ScoreText, "0");
        _currentTurn.clear();
    } else if (newMode == "pvp" || newMode == "pva") {
        _currentTurn = newMode == "pvp" ? "PLAYER1" : "PLAYER";
        SetText(TurnText, _currentTurn);
        Show(ScoreObject, false);
        Show(TurnObject, true);
    }

    if (Tower) world().Destroy(*Tower);
    mode = newMode;
    best_.Begin(world().prefs(), mode);
    if (TowerPrefab) {
        GameObject& tower = world().Instantiate(*TowerPrefab);
        Tower = Ref<GameObject>(tower);
        tower.SetActive(true);
    }
    // A view tilted, panned or zoomed by the gestures comes back level first: the tower placed in
    // front of the camera then stands on the table.
    if (ARCamera)
        if (auto* view = ARCamera->gameObject().GetComponent<OrbitView>()) view->Level();
    Recenter();
    NotifyGameStarted();
}

void GamePage::Restart() {
    LogsManager::LogEvent("Restart", AnalyticsParams{{"game_mode", mode}});
    NewGame(mode);
}

void GamePage::Clean() {
    Show(HomeButton, false);
    if (IGameOverPopup* popup = Popup()) popup->Hide();
}

void GamePage::Recenter() {
    LogsManager::LogEvent("Recenter", AnalyticsParams{{"game_mode", mode}});
    Camera* camera = world().MainCamera();
    if (!camera || !Tower) return;
    const Transform& cam = camera->transform();
    Transform& tower = Tower->transform();
    tower.SetRotation(Quat::Identity());
    tower.SetPosition(cam.Position() + Vec3{0, -12.65f, 17.46f});
    tower.RotateAround(cam.Position(), {0, 1, 0}, cam.EulerAngles().y);
}

void GamePage::SwitchAR() {
    const bool available = ARCamera && ARCamera->ARAvailable();
    LogsManager::LogEvent("SwitchAR", AnalyticsParams{{"game_mode", mode}, {"available", available}});
    LogsManager::LogEvent("ARNotAvailable");
    Show(ARPopup, true);
    Debug::Log("AR not available");
}

void GamePage::HideARPopup() { Show(ARPopup, false); }

void GamePage::OnStickTouched() {
    LogsManager::LogEvent("StickTouched");
    _turnStarted = true;
}

void GamePage::OnStickDestroyed(StickBehaviour* stick) {
    if (_gameover || !stick) return;
    LogsManager::LogEvent("StickDestroyed");
    if (!stick->Touched) {
        GameOver();
        return;
    }
    class Tower* list = TowerList();
    if (!list) return;
    bool found = false;
    for (auto& entry : list->Sticks)
        if (entry.Get() == &stick->gameObject()) {
            entry = nullptr;
            found = true;
            break;
        }
    if (!found) return;  // a second notice for a stick already counted
    _score += 1;
    SetText(ScoreText, std::to_string(_score));
    if (ScorePopups && mode == "solo") ScorePopups->Pop(stick->transform().Position() + Vec3{0, 0.8f, 0}, "+1");
    PlaceNewStick();
}

GamePage::Slot GamePage::SlotFor(int topRow, int slot) {
    const bool even = topRow % 2 == 0;
    static constexpr float kEven[3][2] = {{0, 0}, {1, 1}, {-1, -1}};
    static constexpr float kOdd[3][2] = {{0, 0}, {-1, 1}, {1, -1}};
    const auto& xz = even ? kEven[slot] : kOdd[slot];
    return {xz[0], xz[1], even ? 45.0f : -45.0f};
}

void GamePage::PlaceNewStick() {
    if (_currentStickOnTopRow > 2) {
        TopRow += 1;
        _currentStickOnTopRow = 0;
    }
    const float y = static_cast<float>(TopRow + 4) * 0.75f;
    const Slot slot = SlotFor(TopRow, _currentStickOnTopRow);
    if (!StickPrefab || !Tower) return;
    // The slot is in the tower's own frame, wherever the tower stands and however it is turned.
    const Transform& tower = Tower->transform();
    const Vec3 position = tower.TransformPoint({slot.x, y, slot.z});
    const Quat rotation = tower.Rotation() * Quat::AngleAxis(slot.yaw, {0, 1, 0});
    GameObject& stickObject = world().Instantiate(*StickPrefab, position, rotation);
    if (auto* stick = stickObject.GetComponent<StickBehaviour>()) {
        stick->row = TopRow;
        stick->OnFirstCollision = [this] {
            SwitchTurn();
            Debug::Log("new turn");
        };
    }
    Transform* child = Tower->transform().Find("Tower");
    stickObject.transform().SetParent(child ? child : &Tower->transform(), true);
    _currentStickOnTopRow += 1;
    if (class Tower* list = TowerList()) list->Sticks.emplace_back(stickObject);
}

void GamePage::SwitchTurn() {
    if (mode == "pvp") {
        _currentTurn = _currentTurn == "PLAYER1" ? "PLAYER2" : "PLAYER1";
    } else if (mode == "pva") {
        if (_currentTurn == "PLAYER") {
            StartRoutine(AILogic());
            _currentTurn = "AI";
        } else {
            _currentTurn = "PLAYER";
        }
    }
    SetText(TurnText, _currentTurn);
    _turnStarted = false;
}

std::string GamePage::Winner(const std::string& mode, bool turnStarted, const std::string& currentTurn) {
    const bool pvp = mode == "pvp";
    const std::string first = pvp ? "PLAYER1" : "PLAYER";
    const std::string second = pvp ? "PLAYER2" : "IA";
    const bool firstToPlay = currentTurn == first;
    // The side that acted made the tower fall; if it had not acted yet, it wins.
    if (turnStarted) return firstToPlay ? second : first;
    return firstToPlay ? first : second;
}

void GamePage::GameOver() {
    Debug::Log("GameOver");
    LogsManager::LogEvent("GameOver", AnalyticsParams{{"game_mode", mode}});
    _gameover = true;
    if (Shake) Shake->Shake();
    if (VibrationSystem* buzz = world().Vibration()) buzz->Vibrate(kFallBuzzMs);
    if (mode == "solo") {
        best_.End(world().prefs(), _score);
        if (IGameOverPopup* popup = Popup()) {
            popup->SetScore(_score);
            popup->SetBest(best_.Best(), best_.NewBest());
            popup->Display();
        }
    } else {
        if (mode == "pvp" || mode == "pva") SetText(FinalPopupText, Winner(mode, _turnStarted, _currentTurn));
        Show(FinalPopup, true);
    }
    NotifyGameOver(_score);
}

int GamePage::LiveSticks() const {
    return Tower ? static_cast<int>(Tower->GetComponentsInChildren<StickBehaviour>().size()) : 0;
}

std::optional<IGamePage::GrowingTower> GamePage::ViewTower() const {
    if (!Tower) return std::nullopt;
    // Row r's middle stands (r + 4) rows of 0.75 up, as PlaceNewStick puts it; half a row is a face.
    const Transform& tower = Tower->transform();
    const Vec3 foot = tower.TransformPoint({0, 3.5f * 0.75f, 0});
    const Vec3 top = tower.TransformPoint({0, (static_cast<float>(TopRow) + 4.5f) * 0.75f, 0});
    return GrowingTower{foot, top.y - foot.y};
}

int GamePage::LiveBodies() const {
    return Tower ? static_cast<int>(Tower->GetComponentsInChildren<RigidBody>().size()) : 0;
}

int GamePage::DrawPushIndex(const std::vector<Ref<GameObject>>& sticks, Random& random) {
    const int n = static_cast<int>(sticks.size());
    auto qualifies = [&](int i) { return i % 3 != 0 && i >= 0 && i < n && sticks[static_cast<std::size_t>(i)]; };
    // Without a qualifying entry the draw would never end: the opponent then makes no push.
    bool any = false;
    for (int i = 3; i < n - 3 && !any; ++i) any = qualifies(i);
    if (!any) return -1;
    int index = 0;
    while (!qualifies(index)) index = random.Range(3, n - 3);
    return index;
}

Routine GamePage::AILogic() {
    co_await WaitSeconds{0.8f};
    // The list of the tower held at this moment; held weakly, as a new game may destroy that tower.
    Ref<class Tower> list(TowerList());
    if (!list) co_return;
    const int index = DrawPushIndex(list->Sticks, world().random());
    if (index < 0) {
        // A long game can leave no stick it may push: it passes, or the player would wait for ever.
        Debug::Log("AI found no stick to push");
        if (_currentTurn == "AI") SwitchTurn();
        co_return;
    }
    std::vector<Ref<GameObject>>& sticks = list->Sticks;
    Ref<GameObject> chosen = sticks[static_cast<std::size_t>(index)];
    auto* stick = chosen->GetComponent<StickBehaviour>();
    if (stick) stick->Touched = true;
    Vec3 p = chosen->transform().Position();
    Vec3 direction = Vec3{p.x, 0, p.z}.Normalized();
    if (Camera* camera = world().MainCamera())
        direction = Quat::AngleAxis(camera->transform().EulerAngles().y, {0, 1, 0}) * direction;
    if (stick) stick->ChangeColor({0.7f, 0.7f, 0.7f, 1.0f});

    for (int step = 0; step < 12; ++step) {
        if (!list) continue;
        Ref<GameObject> entry = list->Sticks[static_cast<std::size_t>(index)];
        if (!entry) continue;
        _turnStarted = true;
        entry->transform().SetPosition(entry->transform().Position() + direction * 0.2f);
        co_await WaitSeconds{0.05f};
    }
}

}  // namespace st
