#include "scene/FadeBuilder.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "menus/Fade.h"
#include "runtime/World.h"
#include "scene/Style.h"
#include "ui/UiTextures.h"

namespace st {

namespace {

using namespace style;

constexpr const char* kCover = "fade.cover";

// White, a little darker towards the corners: tinted, the cover deepens at the screen's edges.
void MakeCoverPicture() {
    constexpr int kSide = 64;
    std::vector<std::uint8_t> rgba;
    rgba.reserve(kSide * kSide * 4);
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const float u = (static_cast<float>(x) + 0.5f) / kSide * 2 - 1,
                        v = (static_cast<float>(y) + 0.5f) / kSide * 2 - 1;
            const float t = std::clamp((std::sqrt(u * u + v * v) - 0.4f) / 1.0f, 0.0f, 1.0f);
            const auto shade = static_cast<std::uint8_t>(std::lround(255 * (1 - 0.3f * t * t * (3 - 2 * t))));
            rgba.insert(rgba.end(), {shade, shade, shade, 255});
        }
    UiTextures::Set(kCover, kSide, kSide, std::move(rgba));
}

}  // namespace

void BuildFade(World& world) {
    if (!UiTextures::Find(kCover)) MakeCoverPicture();
    Fade& fade = world.CreateObject("Fade").AddComponent<Fade>();
    fade.tex = kCover;
    fade.color = kBackdropDeep;
    fade.color.a = 0;       // nothing fades the new scene in: it starts clear
    fade.fadeTime = 0.75f;  // quick after a tap, still read as a fade
}

}  // namespace st
