#include "scene/ToastBuilder.h"

#include "runtime/World.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"
#include "ui/Toast.h"

namespace st {

using namespace style;

Toast& BuildToast(World& world, GameObject& canvas) {
    // Under the top row of controls, over the page's subtitle, which it hides for a moment.
    const UiPlace place{{0.5f, 1}, {0, -kMargin - 88}, {500, 56}};
    GameObject& pill = MakePanel(world, canvas, "Toast", Hex(0x101720, 0.94f), place, kRounded);
    auto& toast = pill.AddComponent<Toast>();
    toast.Line = &MakeLabel(world, pill, "ToastText", "", {{0.5f, 0.5f}, {}, {470, 48}}, 20, kText);
    pill.SetActive(false);
    return toast;
}

}  // namespace st
