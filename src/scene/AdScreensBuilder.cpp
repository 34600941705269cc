/*
 * Builds two panels under the canvas, a banner strip and a card, and stores their labels, the ring
 * image and the panel objects in the presenter. Control comes back through two listeners: the
 * poster calls Click and the CLOSE control calls Close. Creation order matters, since what is made
 * later is drawn over what was made before, so tags and text follow their backgrounds.
 */
#include "scene/AdScreensBuilder.h"

#include "ads/AdPresenter.h"
#include "runtime/World.h"
#include "scene/GamePages.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"

namespace st {

using namespace style;

void BuildAdScreens(World& world, GameObject& canvas, AdPresenter& presenter) {
    // Offsets place a panel's centre: 28 up with a height of 50 leaves a gap of 3 under the strip.
    GameObject& banner = MakePanel(world, canvas, "AdBanner", kCard, UiPlace{{0.5f, 0}, {0, 28}, {320, 50}}, kRounded);
    MakePanel(world, banner, "AdBannerTag", kPrimary, UiPlace{{0, 0.5f}, {26, 0}, {40, 26}}, kRounded);
    MakeLabel(world, banner, "AdBannerTagText", "AD", {{0, 0.5f}, {26, 0}, {40, 26}}, 14, kPrimaryText);
    // The left edge is at 183 - 131 = 52, six past the tag's right edge at 46, and the right edge
    // at 314 leaves six inside the 320 wide strip.
    presenter.BannerText =
        &MakeLabel(world, banner, "AdBannerText", "", {{0, 0.5f}, {183, 0}, {262, 40}}, kSmall, kCardText);
    banner.SetActive(false);
    presenter.Banner = banner;

    // Made last under the canvas: drawn over everything, and it takes every press while shown.
    GameObject& card = MakePanel(world, canvas, "AdCard", kBackdropDeep);
    GamePages::Fill(world).adCard = card;
    card.AddComponent<Button>();  // presses outside its controls go nowhere
    MakePanel(world, card, "AdTag", kPrimary, UiPlace{{0, 1}, {kMargin + 36, -kMargin - 20}, {72, 40}}, kRounded);
    MakeLabel(world, card, "AdTagText", "Ad", {{0, 1}, {kMargin + 36, -kMargin - 20}, {72, 40}}, kLabel, kPrimaryText);

    MakePanel(world, card, "AdRingTrack", kSecondary, UiPlace{{1, 1}, {-kMargin - 40, -kMargin - 40}, {80, 80}}, kRing);
    // Same place and size as the track made just before, so the part that the radial fill leaves
    // undrawn shows the track.
    GameObject& ring =
        MakePanel(world, card, "AdRing", kPrimary, UiPlace{{1, 1}, {-kMargin - 40, -kMargin - 40}, {80, 80}}, kRing);
    auto& ringImage = *ring.GetComponent<Image>();
    ringImage.fill = Image::Fill::Radial;
    presenter.CardRing = ringImage;
    presenter.CardCountdown =
        &MakeLabel(world, card, "AdCountdown", "", {{1, 1}, {-kMargin - 40, -kMargin - 40}, {80, 80}}, 30, kText);

    // The advertisement itself: a tap on it is a click on the ad.
    Button& poster =
        MakeButton(world, card, "AdPoster", "", {{0.5f, 0.5f}, {0, 40}, {460, 560}}, ButtonStyle::Secondary)
            .AddListener(presenter, [](AdPresenter& p) { p.Click(); });
    MakePanel(world, poster.gameObject(), "AdPosterArt", kGem, UiPlace{{0.5f, 0.5f}, {0, 90}, {220, 220}}, kCircle);
    presenter.CardTitle =
        &MakeLabel(world, poster.gameObject(), "AdTitle", "", {{0.5f, 0.5f}, {0, -90}, {420, 60}}, 40, kText);
    presenter.CardHint =
        &MakeLabel(world, poster.gameObject(), "AdHint", "", {{0.5f, 0.5f}, {0, -150}, {420, 40}}, kSmall, kMuted);

    // Adding half the control's height keeps its bottom edge 64 above the card's bottom, whatever
    // kControlHeight is.
    MakeButton(world, card, "AdCloseButton", "CLOSE", {{0.5f, 0}, {0, 64 + kControlHeight / 2}, {240, kControlHeight}},
               ButtonStyle::Secondary)
        .AddListener(presenter, [](AdPresenter& p) { p.Close(); });
    card.SetActive(false);
    presenter.Card = card;
}

}  // namespace st
