/*
 * Lets the pointer drag a stick across the horizontal plane and announces its removal. A press is
 * accepted on the page's terms and sets Touched; updates then move the stick until the button is
 * released. Landing on the table or dropping below it leads to Disappear(), whose event lets
 * GamePage score or end the game.
 */
#include "classic/StickBehaviour.h"

#include "classic/GamePage.h"
#include "core/LLEvent.h"
#include "runtime/Collider.h"
#include "runtime/Input.h"
#include "runtime/MeshRenderer.h"
#include "runtime/World.h"

namespace st {

GamePage* StickBehaviour::Page() {
    if (!_page)
        if (GameObject* page = world().Find("Canvas/GamePage")) _page = page->GetComponent<GamePage>();
    return _page.Get();
}

GameObject* StickBehaviour::Table() {
    if (!_table) _table = world().Find("Table");
    return _table.Get();
}

void StickBehaviour::ChangeColor(Color color) {
    if (auto* r = gameObject().GetComponent<MeshRenderer>()) r->material.color = color;
}

Color StickBehaviour::CurrentColor() const {
    auto* r = gameObject().GetComponent<MeshRenderer>();
    return r ? r->material.color : Color{};
}

void StickBehaviour::Start() { _startColor = CurrentColor(); }

void StickBehaviour::OnPointerDown() {
    GamePage* page = Page();
    if (!page) return;
    if (row == page->TopRow || page->TouchIsBlocked() || row == 0) return;
    LLEvent::Emit("game.stickTouched");
    Touched = true;
    _focused = true;
    _move = false;
    ChangeColor(kTakenColor);
}

void StickBehaviour::Update() {
    if (GameObject* table = Table())
        if (transform().Position().y < table->transform().Position().y) Disappear();
    if (!_focused) return;
    // The first update after a press only arms the drag; movement counts from the next one.
    if (!_move) {
        _move = true;
        return;
    }
    const Input& in = world().input();
    if (in.GetMouseButtonUp(0)) {
        ChangeColor(_startColor);
        _focused = false;
    }
    const Vec3 offset{in.GetAxis("Mouse X") * 0.1f, 0, in.GetAxis("Mouse Y") * 0.1f};
    GamePage* page = Page();
    // Mouse movement follows the tower's own x and z, however the tower is turned.
    const Quat towerRotation = page && page->Tower ? page->Tower->transform().Rotation() : Quat{};
    transform().SetPosition(transform().Position() + towerRotation * offset);
}

void StickBehaviour::OnContactBegin(Collider& other) {
    if (_firstCollision && OnFirstCollision) {
        // Copy first: the callback may be replaced while it runs.
        auto callback = OnFirstCollision;
        callback();
        // The flag stays set while no callback is given, so one assigned after creation still gets
        // its contact.
        _firstCollision = false;
    }
    // Row 0 may rest on the table.
    if (other.Name() == "Table" && row != 0) Disappear();
}

void StickBehaviour::Disappear() {
    const EventArg self{static_cast<Object*>(this)};
    // Emitted before Destroy(), so handlers can still read the stick.
    LLEvent::Emit("Game.StickDestroy", std::span(&self, 1));
    world().Destroy(gameObject());
}

}  // namespace st
