/*
 * Builds the shop page: the top row, a grid with an entry for each stick look, and two controls
 * for gaining gems. StickLooks supplies the entries, and an entry's place in that list decides its
 * price, its caption and the number it hands to ShopPage::TapItem. The entries are put into
 * ShopItems in the same order, so reordering the looks also reorders the prices. The page is
 * returned hidden.
 */
#include "scene/ShopBuilder.h"

#include <algorithm>
#include <string>

#include "runtime/World.h"
#include "scene/GamePages.h"
#include "scene/StickMaterials.h"
#include "scene/Style.h"
#include "scene/UiBuilder.h"
#include "shop/ShopItem.h"
#include "shop/ShopPage.h"
#include "ui/Shake.h"

namespace st {

namespace {

using namespace style;

// The grid's steps and the outline are worked out from this size, but the heights inside an entry
// are fixed numbers and have to be adjusted by hand.
constexpr Vec2 kEntrySize{160, 172};
constexpr Vec2 kPictureSize{140, 66};

// The price as the locked entry shows it: its place sets it.
std::string PriceCaption(int index) {
    // The first two places have words instead of a number. MakeEntry draws the gem from place 2
    // on, so the two have to change together.
    if (index == 0) return "FREE";
    if (index == 1) return "AD";
    return std::to_string(ShopPage::PriceAt(index));
}

// Lays out one entry in its locked look: the question mark shows, the texture and the outline are
// hidden. The entry keeps references to these parts so that they can be switched later.
ShopItem& MakeEntry(World& world, GameObject& page, ShopPage& shop, int index, const StickLook& look, Vec2 at) {
    const std::string name = "ShopItem" + std::to_string(index);
    GameObject& root = MakeRect(world, page, name, UiPlace{{0.5f, 0.5f}, at, kEntrySize});
    auto& item = root.AddComponent<ShopItem>();
    // The material's name is the entry's identity, so renaming a material changes which texture
    // the entry stands for.
    item.TextureId = look.material.name;
    // Behind the card, a little larger: a warm edge round the chosen one.
    GameObject& outline = MakePanel(world, root, "SelectedOutline", kPrimary,
                                    UiPlace{{0.5f, 0.5f}, {}, {kEntrySize.x + 10, kEntrySize.y + 10}}, kRounded);
    outline.SetActive(false);
    item.SelectedOutline = outline;
    // Made after the outline so that it covers its middle; the outline is 10 larger in both
    // directions, which leaves an edge of 5 all round.
    MakePanel(world, root, "Card", kBackdropDeep, UiPlace{{0.5f, 0.5f}, {}, kEntrySize}, kRounded);

    GameObject& picture = MakeRect(world, root, "TextureImage", UiPlace{{0.5f, 0.5f}, {0, 42}, kPictureSize});
    auto& raw = picture.AddComponent<RawImage>();
    raw.texture = look.material.texture;
    raw.color = look.material.color;
    picture.SetActive(false);
    item.TextureImage = picture;
    GameObject& question =
        MakePanel(world, root, "QuestionMarkImage", kSecondary, UiPlace{{0.5f, 0.5f}, {0, 42}, kPictureSize}, kRounded);
    MakeLabel(world, question, "Mark", "?", {{0.5f, 0.5f}, {}, {80, 60}}, 48, kMuted);
    item.QuestionMarkImage = question;

    MakeLabel(world, root, "Caption", look.caption, {{0.5f, 0.5f}, {0, -14}, {150, 30}}, kSmall, kText);
    GameObject& price =
        MakePanel(world, root, "PriceContainer", kSecondary, UiPlace{{0.5f, 0.5f}, {0, -54}, {100, 34}}, kRounded);
    // Where a gem is drawn, the number moves 10 to the right to make room for it; the words FREE
    // and AD stay centred.
    const bool gems = index >= 2;
    if (gems) MakePanel(world, price, "GemIcon", kGem, UiPlace{{0.5f, 0.5f}, {-30, 0}, {18, 18}}, kCircle);
    MakeLabel(world, price, "Price", PriceCaption(index), {{0.5f, 0.5f}, {gems ? 10.0f : 0.0f, 0}, {70, 30}}, kSmall,
              kText);
    item.PriceContainer = price;

    // Captured by value, so the listener still knows its own place after this function has
    // returned. The shop is captured by reference and lives on the page that contains the entry.
    const int place = index;
    root.AddComponent<Button>().AddListener([&shop, place] { shop.TapItem(place); });
    root.AddComponent<Shake>();  // the no of an entry out of reach
    return item;
}

}  // namespace

ShopPage& BuildShopPage(World& world, GameObject& canvas, Component* ads) {
    GameObject& page = MakePanel(world, canvas, "ShopPage", kBackdrop);
    auto& shop = page.AddComponent<ShopPage>();
    shop.AdManager = ads;

    const float topBand = -kMargin - 30;
    MakeButton(world, page, "CloseButton", "BACK", {{0, 1}, {kMargin + 62, topBand}, {124, 60}}, ButtonStyle::Secondary)
        .AddListener(shop, [](ShopPage& s) { s.Close(); });
    MakeLabel(world, page, "Title", "SHOP", {{0.5f, 1}, {0, topBand}, {200, 60}}, 44, kText);
    MakePanel(world, page, "GemPill", kSecondary, UiPlace{{1, 1}, {-kMargin - 75, topBand}, {150, 60}}, kRounded);
    MakePanel(world, page, "GemIcon", kGem, UiPlace{{1, 1}, {-kMargin - 122, topBand}, {30, 30}}, kCircle);
    shop.GemValueText =
        &MakeLabel(world, page, "GemValueText", "0", {{1, 1}, {-kMargin - 58, topBand}, {90, 50}}, 32, kText);
    MakeLabel(world, page, "Subtitle", "Choose how your sticks look", {{0.5f, 1}, {0, topBand - 58}, {480, 30}}, kSmall,
              kMuted);

    // Three columns, row by row: the price rises with the place.
    const auto looks = StickLooks();
    // Integer division gives the row and the remainder the column. With 8 looks, entry 7 is in row
    // 2, where 8 - 6 = 2 entries remain, so it lies at x = (1 - 0.5) * 172 = 86 and entry 6 at
    // -86. A full row lies at -172, 0 and 172.
    for (std::size_t i = 0; i < looks.size(); ++i) {
        // A last row short of three sits in the middle.
        const std::size_t inRow = std::min<std::size_t>(3, looks.size() - i / 3 * 3);
        const float x = (static_cast<float>(i % 3) - static_cast<float>(inRow - 1) * 0.5f) * (kEntrySize.x + 12);
        // Rows are 172 + 14 = 186 apart: 218, 32, -154 and so on. Nothing here stops a longer list
        // from growing down into the controls at the bottom.
        const float y = 218 - static_cast<float>(i / 3) * (kEntrySize.y + 14);
        // Added in the order of the looks, which keeps an entry's position in ShopItems equal to
        // the place it passes to TapItem.
        shop.ShopItems.emplace_back(MakeEntry(world, page, shop, static_cast<int>(i), looks[i], {x, y}));
    }

    // Above the banner's band at the bottom.
    GamePages::Fill(world).controls.shopFreeGems =
        MakeButton(world, page, "FreeGemsButton", "+25 GEMS", {{0.5f, 0}, {-124, 190}, {236, 80}}, ButtonStyle::Primary)
            .AddListener(shop, [](ShopPage& s) { s.RewardedAd(); });
    MakeLabel(world, page, "FreeGemsNote", "watch an advertisement", {{0.5f, 0}, {-124, 132}, {236, 28}}, kSmall,
              kMuted);
    // The amounts on these two controls and in their notes are plain text; changing them here does
    // not change what is paid out.
    shop.RateUsButton =
        MakeButton(world, page, "RateUsButton", "RATE US", {{0.5f, 0}, {124, 190}, {236, 80}}, ButtonStyle::Secondary)
            .AddListener(shop, [](ShopPage& s) { s.RateUs(); });
    MakeLabel(world, page, "RateUsNote", "+100 gems, once", {{0.5f, 0}, {124, 132}, {236, 28}}, kSmall, kMuted);
    page.SetActive(false);
    return shop;
}

}  // namespace st
