#pragma once
// A stick of the classic tower. A press takes it (unless the match forbids it), it then follows
// the pointer in the tower's horizontal plane until release, each step a move the page plays;
// once it reaches the table or falls below it, it announces "Game.StickDestroy" and destroys itself.
#include <functional>

#include "runtime/Component.h"
#include "runtime/Math.h"

namespace st {

class GamePage;

class StickBehaviour : public ComponentT<StickBehaviour> {
public:
    static constexpr Color kTakenColor{1.0f, 0.67058825f, 0.38431373f, 1.0f};

    int row = 1;
    bool Touched = false;
    /// Runs once, at the first contact; set by the page on sticks it places.
    std::function<void()> OnFirstCollision;
    bool _focused = false;
    bool _move = false;
    bool _firstCollision = true;
    Color _startColor{};

    void ChangeColor(Color color);
    Color CurrentColor() const;

    void Start() override;
    void Update() override;
    void OnPointerDown() override;
    void OnContactBegin(Collider& other) override;

private:
    void Disappear();
    GamePage* Page();
    GameObject* Table();

    // Found by name once, then held: every stick asks each frame.
    Ref<GamePage> _page;
    Ref<GameObject> _table;
};

}  // namespace st
