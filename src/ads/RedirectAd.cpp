/*
 * A click asks the runtime to open a store link, then hides the promotion's parts by name, whether
 * or not the link opened.
 */
#include "ads/RedirectAd.h"

#include "runtime/Debug.h"
#include "runtime/GameObject.h"
#include "runtime/Runtime.h"
#include "runtime/World.h"

namespace st {

void HidePromotionPart(World& world, const char* name) {
    // A missing part costs only a log line, so the caller still hides the rest.
    if (GameObject* o = world.Find(name))
        o->SetActive(false);
    else
        Debug::Log(std::string("No promotion object named \"") + name + "\"");
}

void RedirectAd::OnClick() {
    if (!world().runtime().OpenUrl(kStorePage + packagename) && Notice) Notice->Show(kCannotOpenText);
    HidePromotionPart(world(), "blackeffect");
    HidePromotionPart(world(), "closead");
    gameObject().SetActive(false);
}

}  // namespace st
