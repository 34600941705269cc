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
    // The page plays the take if the match allows it (not the top row, not row 0, not the
    // turn of another seat than this screen's) and marks the stick taken.
    GamePage* page = Page();
    if (!page || !page->TakeFromScreen(*this)) return;
    LLEvent::Emit("game.stickTouched");
    _focused = true;
    _move = false;
    ChangeColor(kTakenColor);
}

void StickBehaviour::Update() {
    if (GameObject* table = Table())
        if (transform().Position().y < table->transform().Position().y) Disappear();
    if (!_focused) return;
    if (!_move) {
        _move = true;
        return;
    }
    const Input& in = world().input();
    const bool released = in.GetMouseButtonUp(0);
    if (released) {
        ChangeColor(_startColor);
        _focused = false;
    }
    // The stick still moves in the frame it is let go.
    GamePage* page = Page();
    if (!page) return;
    page->DragFromScreen(*this, {in.GetAxis("Mouse X"), in.GetAxis("Mouse Y")});
    if (released) page->ReleaseFromScreen(*this);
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
