/*
 * Counts a shown line down in unscaled time, then deactivates its own object, which Show activates
 * again.
 */
#include "ui/Toast.h"

#include "runtime/GameObject.h"
#include "runtime/World.h"

namespace st {

void Toast::Show(std::string text) {
    if (Line) Line->text = std::move(text);
    secondsLeft_ = kSeconds;
    gameObject().SetActive(true);
}

void Toast::Update() {
    secondsLeft_ -= world().UnscaledDeltaTime();
    if (secondsLeft_ <= 0) gameObject().SetActive(false);
}

}  // namespace st
