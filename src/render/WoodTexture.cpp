#include "render/WoodTexture.h"

#include <algorithm>
#include <cmath>

#include "render/TileNoise.h"

namespace st {

namespace {

float Smooth(float a, float b, float x) {
    const float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

float Fract(float x) { return x - std::floor(x); }

Color Mix(Color a, Color b, float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
}

Color Times(Color c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

// Darkness of a growth ring at `phase` (one ring per unit): light early wood, then the
// denser late wood, which ends sharply where the next year begins.
float Ring(float phase) {
    const float f = Fract(phase);
    return Smooth(0.6f, 0.88f, f) * (1 - Smooth(0.9f, 1.0f, f));
}

// Near white and barely warm: the material's colour gives the wood its hue, so that a stick
// coloured otherwise (held, chosen) reads as that colour.
constexpr Color kEarly{1.0f, 0.985f, 0.965f, 1};
constexpr Color kLate{0.80f, 0.74f, 0.68f, 1};

// Side grain at (u, v) in [0, 1): fine, nearly straight rings along u that drift slowly
// across, fine streaks between them and a slow change of tone.
float SideGrain(const TileNoise& warp, const TileNoise& fine, const TileNoise& tone, float u, float v, int rings) {
    const float drift = warp.Fbm(u, v * 2, 1, 2, 3) - 0.5f;
    const float wobble = warp.Fbm(u * 4, v * 4, 4, 4, 2) - 0.5f;
    const float phase = v * static_cast<float>(rings) + 2.2f * drift + 0.35f * wobble;
    const float streak = fine.Fbm(u * 8, v * 256, 8, 256, 2) - 0.5f;
    const float shade = tone.Fbm(u * 2, v * 2, 2, 2, 2) - 0.5f;
    return 0.5f * Ring(phase) + 0.35f * streak + 0.35f * shade;
}

// End grain: arcs of rings around a pith below the face, with a fine speckle of cells. The
// texture spans a stick's width both ways (the lit pass lays it by the face's size), so a
// stick's end, 1.4 wide and 0.75 high, shows its lower half; the arcs mirror at u = 0 and 1.
float EndGrain(const TileNoise& warp, const TileNoise& fine, float u, float v) {
    const float dx = (u - 0.5f) * 1.4f, dy = v * 1.4f + 0.825f;
    const float w = warp.Fbm(u * 2, v * 2, 2, 2, 2) - 0.5f;
    const float phase = std::sqrt(dx * dx + dy * dy) * 9 + 0.8f * w;
    const float speck = fine.Fbm(u * 64, v * 64, 64, 64, 2) - 0.5f;
    return 0.6f * Ring(phase) + 0.3f * speck;
}
}  // namespace

TextureImage StickWood(int size) {
    TextureImage image(size, size, 2);
    const TileNoise warp{11}, fine{23}, tone{37};
    const float inv = 1.0f / static_cast<float>(size);
    ForEachRow(size, [&](int y) {
        const float v = static_cast<float>(y) * inv;
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) * inv;
            image.Set(0, x, y, Mix(kEarly, kLate, 0.1f + SideGrain(warp, fine, tone, u, v, 12)));
            // End grain takes up more stain and light: darker overall.
            image.Set(1, x, y, Times(Mix(kEarly, kLate, 0.3f + EndGrain(warp, fine, u, v)), 0.84f));
        }
    });
    return image;
}

void PaintEndGrain(TextureImage& image, int layer, float darkness) {
    const TileNoise warp{13}, fine{29};
    const float inv = 1.0f / static_cast<float>(image.width);
    ForEachRow(image.height, [&](int y) {
        const float v = static_cast<float>(y) * inv;
        for (int x = 0; x < image.width; ++x)
            image.Set(layer, x, y,
                      Mix(kEarly, kLate, darkness * (0.2f + EndGrain(warp, fine, static_cast<float>(x) * inv, v))));
    });
}

TextureImage TablePlanks(int size) {
    constexpr int kPlanks = 16;
    constexpr int kPiecesAlong = 2;
    TextureImage image(size, size, 1);
    const TileNoise warp{51}, fine{63}, grainTone{71}, tone{83};
    const float inv = 1.0f / static_cast<float>(size);
    const float plankTexels = static_cast<float>(size) / kPlanks;
    const float pieceTexels = static_cast<float>(size) / kPiecesAlong;
    ForEachRow(size, [&](int y) {
        const float v = static_cast<float>(y) * inv;
        const float across = v * kPlanks;
        const int plank = static_cast<int>(across);
        const float inPlank = across - static_cast<float>(plank);
        // Planks end at staggered joints; each piece has a grain and tone of its own. The piece
        // index wraps with u, so the pattern still repeats.
        const float shift = tone.At(static_cast<float>(plank) * 7.3f, 0.5f, 1 << 20, 1);
        for (int x = 0; x < size; ++x) {
            const float u = static_cast<float>(x) * inv;
            const float alongPieces = u * kPiecesAlong + shift;
            const int piece = plank * kPiecesAlong + static_cast<int>(alongPieces) % kPiecesAlong;
            const float along = Fract(alongPieces);
            const float pu = Fract(u + static_cast<float>(piece) * 0.37f);
            const float pv = Fract(inPlank * 0.5f + static_cast<float>(piece) * 0.21f);
            float dark = 0.8f * SideGrain(warp, fine, grainTone, pu, pv, 6);
            dark += 0.45f * (tone.At(static_cast<float>(piece) * 3.1f, 1.5f, 1 << 20, 4) - 0.5f);
            const float gapTexels =
                std::min(std::min(inPlank, 1 - inPlank) * plankTexels, std::min(along, 1 - along) * pieceTexels);
            const float gap = 1 - Smooth(0.3f, 1.8f, gapTexels);
            Color c = Mix(kEarly, kLate, 0.2f + dark);
            c = Mix(c, Times(kLate, 0.4f), gap);
            image.Set(0, x, y, c);
        }
    });
    return image;
}

}  // namespace st
