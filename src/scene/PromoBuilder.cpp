/*
 * Lays two promotions on the canvas: a fixed card that links to a store, and a popup whose picture
 * comes from a remote document. One address decides about both. If it is empty, the fixed card's
 * parts are switched off and the popup gets no AdPopupStarter. BuildPromo makes the card first, so
 * the popup lies over it. The canvas's toast has to exist beforehand, because the card looks it up
 * to report through it.
 */
#include "scene/PromoBuilder.h"

#include "ads/AdPopup.h"
#include "ads/AdPopupStarter.h"
#include "ads/CloseAd.h"
#include "ads/RedirectAd.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"
#include "ui/Toast.h"

namespace st {

using namespace style;

namespace {

// The store package of the game the scene-laid promotion advertises.
constexpr const char* kPromotedPackage = "com.sticktower.stack";

// A full-screen dim that takes every press, so nothing under a popup is touched through it.
GameObject& MakeDim(World& world, GameObject& parent, std::string name) {
    // The button has no listener on purpose: it takes the press and does nothing with it. Without
    // it, a press beside the card could reach the page below.
    GameObject& dim = MakePanel(world, parent, std::move(name), kDim);
    dim.AddComponent<Button>();
    return dim;
}

// The dim, the card and the close button are three separate children of the canvas, so showing or
// hiding the promotion means switching each of them. Their names are fixed in the scene and are
// best left alone.
void BuildScenePromotion(World& world, GameObject& canvas, bool shown) {
    GameObject& black = MakeDim(world, canvas, "blackeffect");
    // The card's shadow lies on the dim, so that it goes with the dim whichever control is clicked.
    MakePanel(world, black, "adShadow", kShadow, UiPlace{{0.5f, 0.5f}, {0, -10}, {476, 596}}, kSoftShadow);

    // The whole card is the link to the store.
    GameObject& ad = MakePanel(world, canvas, "ad", kCard, UiPlace{{0.5f, 0.5f}, {0, 0}, {440, 560}}, kRounded);
    auto& redirect = ad.AddComponent<RedirectAd>();
    redirect.packagename = kPromotedPackage;
    // Works only if the toast is already on the canvas, as it is after BuildPages. If it is not
    // found, Notice stays unset and the rest of the card is still built.
    if (GameObject* notice = world.Find("Canvas/Toast")) redirect.Notice = notice->GetComponent<Toast>();
    ad.AddComponent<Button>().AddListener(redirect, [](RedirectAd& r) { r.OnClick(); });
    MakeLabel(world, ad, "adTag", "NEW GAME", {{0.5f, 1}, {0, -52}, {380, 36}}, kSmall, kCardMuted);
    // The picture is drawn from plain panels, so no image has to be loaded. The table's top edge
    // is at 36 + 12 = 48. Stick 0 is centred at 62, 26 high and 210 wide, and so starts at 49;
    // stick 4 is centred at 182, is 146 wide and has moved 36 to the right.
    GameObject& art = MakePanel(world, ad, "adArt", kBackdrop, UiPlace{{0.5f, 0.5f}, {0, 80}, {380, 220}}, kRounded);
    MakePanel(world, art, "adArtTable", Hex(0x6B4A2F), UiPlace{{0.5f, 0}, {0, 36}, {330, 24}}, "rounded:8");
    // A leaning stack of sticks, each row a little off the one below.
    for (int row = 0; row < 5; ++row)
        MakePanel(world, art, "adArtStick" + std::to_string(row), row % 2 ? Hex(0xC99C64) : Hex(0xD8B07A),
                  UiPlace{{0.5f, 0}, {static_cast<float>(row * 9 - 18), 62.0f + 30.0f * row}, {210 - 16.0f * row, 26}},
                  kRounded);
    MakeLabel(world, ad, "adTitle", "Stick Stack", {{0.5f, 0.5f}, {0, -80}, {380, 56}}, 40, kCardText);
    MakeLabel(world, ad, "adText", "Stack them as high as you dare", {{0.5f, 0.5f}, {0, -128}, {380, 36}}, kSmall,
              kCardMuted);
    // Looks like a button but has no Button of its own, since the card around it carries the
    // listener. The height is the gap of 24 plus half of 72.
    GameObject& get = MakePanel(world, ad, "adGet", kPrimary, UiPlace{{0.5f, 0}, {0, 24 + 36}, {260, 72}}, kRounded);
    MakeLabel(world, get, "adGetText", "GET IT", {{0.5f, 0.5f}, {}, {240, 60}}, kButton, kPrimaryText);

    // The card's corner is at (220, 280). A button of 64 centred on (196, 256) reaches (228, 288),
    // so it overhangs the corner by 8 each way.
    auto& close =
        MakeButton(world, canvas, "closead", "\u2715", {{0.5f, 0.5f}, {196, 256}, {64, 64}}, ButtonStyle::OnCard);
    auto& closeAd = close.gameObject().AddComponent<CloseAd>();
    close.AddListener(closeAd, [](CloseAd& c) { c.OnClick(); });

    black.SetActive(shown);
    ad.SetActive(shown);
    close.gameObject().SetActive(shown);
}

// The root carries the AdPopup component and the container holds what is seen, so the container
// can be switched without touching the component. The container is also filed as the promo.
void BuildPopup(World& world, GameObject& canvas, const std::string& endpointBase) {
    GameObject& root = MakeRect(world, canvas, "AdPopup");
    auto& popup = root.AddComponent<AdPopup>();
    popup.endpointBase = endpointBase;

    GameObject& container = MakeDim(world, root, "AdPopupContainer");
    popup.container = container;
    GamePages::Fill(world).promo = container;
    MakeCard(world, container, "AdPopupCard", UiPlace{{0.5f, 0.5f}, {0, 0}, {460, 700}});
    MakeLabel(world, container, "AdPopupTag", "YOU MIGHT LIKE", {{0.5f, 0.5f}, {0, 310}, {380, 36}}, kSmall,
              kCardMuted);
    // The picture keeps its proportions inside this area, whatever its size.
    GameObject& area = MakeRect(world, container, "AdPopupPictureArea", UiPlace{{0.5f, 0.5f}, {0, 50}, {412, 460}});
    // The fitter measures against the parent, which is why the picture has an area of its own: a
    // square picture becomes 412 by 412, and one twice as wide as high becomes 412 by 206. Placed
    // directly in the container, it would be fitted to the whole dim.
    GameObject& picture = MakePanel(world, area, "AdPopupPicture", kCard);
    picture.AddComponent<AspectRatioFitter>().aspectMode = AspectRatioFitter::Mode::FitInParent;
    picture.AddComponent<Button>().AddListener(popup, [](AdPopup& p) { p.TapPopup(); });
    popup.img = *picture.GetComponent<Image>();

    MakeButton(world, container, "AdPopupDownload", "DOWNLOAD", {{0.5f, 0.5f}, {0, -260}, {300, kControlHeight}},
               ButtonStyle::Primary)
        .AddListener(popup, [](AdPopup& p) { p.TapDownload(); });
    MakeButton(world, container, "AdPopupClose", "\u2715", {{0.5f, 0.5f}, {206, 326}, {64, 64}}, ButtonStyle::OnCard)
        .AddListener(popup, [](AdPopup& p) { p.ClosePopup(); });

    // The starter is what sets the popup going. Leaving it out for an empty address is what keeps
    // the popup from asking for a document.
    if (!endpointBase.empty()) root.AddComponent<AdPopupStarter>().popup = popup;
}

}  // namespace

void BuildPromo(World& world, GameObject& canvas, const std::string& endpointBase) {
    BuildScenePromotion(world, canvas, !endpointBase.empty());
    BuildPopup(world, canvas, endpointBase);
}

}  // namespace st
