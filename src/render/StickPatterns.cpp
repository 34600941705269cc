#include "render/StickPatterns.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/TileNoise.h"
#include "render/WoodTexture.h"

namespace st {

namespace {
constexpr float kPi = std::numbers::pi_v<float>;

Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// One layer of `size` texels square, `shade(u, v)` at each, u and v in [0, 1).
template <class F>
TextureImage Paint(int size, F shade) {
    TextureImage image(size, size, 1);
    const float inv = 1.0f / static_cast<float>(size);
    ForEachRow(size, [&](int y) {
        for (int x = 0; x < size; ++x)
            image.Set(0, x, y, shade(static_cast<float>(x) * inv, static_cast<float>(y) * inv));
    });
    return image;
}
}  // namespace

TextureImage CandyStripes(int size) {
    constexpr Color kRed{0.86f, 0.12f, 0.16f, 1}, kWhite{1, 0.98f, 0.96f, 1};
    const TileNoise sugar{71};
    return Paint(size, [&](float u, float v) {
        // Two stripes a repeat, slanted a whole repeat across so that they meet over the seam.
        const float phase = (u + v) * 2;
        const float s = std::sin(phase * 2 * kPi);
        const Color c = Mix(kWhite, kRed, Smooth(-0.15f, 0.15f, s));
        // A faint sugary mottle, so that the stripes read as a surface rather than flat paint.
        const float k = 0.9f + 0.1f * sugar.Fbm(u * 32, v * 32, 32, 32, 2);
        return Color{c.r * k, c.g * k, c.b * k, 1};
    });
}

TextureImage Marble(int size) {
    const TileNoise warp{41}, fine{43};
    constexpr Color kStone{1, 1, 0.99f, 1}, kVein{0.52f, 0.54f, 0.58f, 1};
    return Paint(size, [&](float u, float v) {
        const float turbulence = warp.Fbm(u * 4, v * 4, 4, 4, 4);
        const float vein = std::fabs(std::sin((u * 2 + v + turbulence * 2.5f) * kPi));
        const float cloud = fine.Fbm(u * 8, v * 8, 8, 8, 3) - 0.5f;
        return Mix(kStone, kVein, std::pow(1 - vein, 6.0f) * 0.9f + cloud * 0.12f);
    });
}

TextureImage CarbonWeave(int size) {
    const TileNoise fibre{47};
    return Paint(size, [&](float u, float v) {
        constexpr int kCells = 16;  // bundles across the repeat
        const float cu = u * kCells, cv = v * kCells;
        const int iu = static_cast<int>(cu), iv = static_cast<int>(cv);
        // A 2/2 twill: bundles along u and across it take turns on top, shifted a cell each row.
        const bool alongU = ((iu + iv) / 2) % 2 == 0;
        const float t = alongU ? cv - static_cast<float>(iv) : cu - static_cast<float>(iu);
        const float round = std::sin(t * kPi);  // a bundle's curve catches the light at its middle
        const float grain =
            fibre.Fbm(alongU ? u * 2 : u * 64, alongU ? v * 64 : v * 2, alongU ? 2 : 64, alongU ? 64 : 2, 2);
        const float k = 0.30f + 0.55f * round * round + 0.12f * (grain - 0.5f);
        return Color{k, k, k * 1.04f, 1};
    });
}

TextureImage BirchBark(int size) {
    const TileNoise marks{53}, tone{59};
    constexpr Color kBark{1, 0.99f, 0.96f, 1}, kMark{0.16f, 0.14f, 0.13f, 1};
    TextureImage image = Paint(size, [&](float u, float v) {
        // Dashes run across the stick: noise stretched along v, thresholded to thin dark marks.
        const float m = marks.Fbm(u * 32, v * 2, 32, 2, 3);
        const float dash = Smooth(0.64f, 0.68f, m) * 0.92f;
        const float shade = tone.Fbm(u * 4, v * 4, 4, 4, 3) - 0.5f;
        return Mix(Mix(kBark, Color{0.86f, 0.84f, 0.80f, 1}, 0.5f + shade), kMark, dash);
    });
    // The ends are cut wood, pale and fine-ringed, not bark.
    TextureImage both(size, size, 2);
    std::copy(image.rgba.begin(), image.rgba.end(), both.rgba.begin());
    PaintEndGrain(both, 1, 0.55f);
    return both;
}

TextureImage BrushedMetal(int size) {
    const TileNoise streaks{61}, patches{67};
    return Paint(size, [&](float u, float v) {
        const float s = streaks.Fbm(u * 2, v * 128, 2, 128, 2);
        const float p = patches.Fbm(u * 4, v * 4, 4, 4, 2);
        const float k = 0.78f + 0.2f * s + 0.08f * (p - 0.5f);
        return Color{k, k, k, 1};
    });
}

}  // namespace st
