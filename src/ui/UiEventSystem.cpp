/*
 * Finds the button under the pointer and turns a press into its click. PointerDown acts at once or
 * remembers the button, and PointerUp acts only if the pointer is over that same button.
 * ShownButtons lists parents before children, and ButtonAt searches from the end, so the later
 * button wins an overlap.
 */
#include "ui/UiEventSystem.h"

#include "runtime/World.h"
#include "ui/RectTransform.h"
#include "ui/UiElements.h"
#include "ui/UiRoots.h"

namespace st {

namespace {
void Collect(GameObject& o, std::vector<Button*>& out) {
    if (!o.ActiveInHierarchy()) return;
    if (auto* b = o.GetComponent<Button>(); b && b->Enabled()) out.push_back(b);
    for (Transform* child : o.transform().Children()) Collect(child->gameObject(), out);
}
}  // namespace

std::vector<Button*> ShownButtons(const World& world) {
    std::vector<Button*> out;
    if (GameObject* canvas = UiRoots::Front(world)) Collect(*canvas, out);
    return out;
}

Button* UiEventSystem::ButtonAt(Vec2 screen) const {
    auto buttons = ShownButtons(*world_);
    for (auto it = buttons.rbegin(); it != buttons.rend(); ++it) {
        auto* rt = (*it)->gameObject().GetComponent<RectTransform>();
        // The first rect hit decides: a button that is not interactable still blocks those beneath
        // it.
        if (rt && rt->ScreenRect().Contains(screen)) return (*it)->interactable ? *it : nullptr;
    }
    return nullptr;
}

Button* UiEventSystem::Pressed(Vec2 screen) const {
    Button* b = pressed_.Get();
    return b && ButtonAt(screen) == b ? b : nullptr;
}

void UiEventSystem::Act(Button& button) {
    if (SoundSystem* sounds = world_->Sounds()) sounds->Click();
    button.Click();
}

bool UiEventSystem::PointerDown(Vec2 screen) {
    pressed_ = nullptr;
    Button* b = ButtonAt(screen);
    if (!b) return false;
    if (b->actsOnPress)
        Act(*b);
    else
        pressed_ = b;
    return true;
}

void UiEventSystem::PointerUp(Vec2 screen) {
    Button* b = Pressed(screen);
    // Forgotten before the click, so listeners run with no press pending.
    pressed_ = nullptr;
    if (b) Act(*b);
}

}  // namespace st
