/*
 * Paints by signed distance: Hand gives how far a point lies from the shape, negative inside, and
 * PaintHand turns that into coverage and ink for each pixel, so edges come out smooth.
 * RegisterHandPicture paints only when the key has no texture yet, so a repeated call costs just a
 * lookup.
 */
#include "feedback/HandPicture.h"

#include <algorithm>
#include <cmath>

#include "ui/UiTextures.h"

namespace st {

namespace {

// Distance to a segment's capsule, negative inside; unit coordinates, y down.
float Capsule(float x, float y, float ax, float ay, float bx, float by, float r) {
    const float px = x - ax, py = y - ay, dx = bx - ax, dy = by - ay;
    // The clamp keeps the nearest point between the two ends, which rounds the caps. The ends must
    // differ, or this divides by zero.
    const float h = std::clamp((px * dx + py * dy) / (dx * dx + dy * dy), 0.0f, 1.0f);
    return std::hypot(px - dx * h, py - dy * h) - r;
}

// Shrinks the box by r and then grows it back, so hx and hy are half extents with the rounding
// included.
float RoundedBox(float x, float y, float cx, float cy, float hx, float hy, float r) {
    const float qx = std::fabs(x - cx) - hx + r, qy = std::fabs(y - cy) - hy + r;
    return std::hypot(std::max(qx, 0.0f), std::max(qy, 0.0f)) + std::min(std::max(qx, qy), 0.0f) - r;
}

float Hand(float x, float y) {
    // The picture is 0.75 wide and 1 high in these units.
    float d = Capsule(x, y, 0.30f, 0.10f, 0.30f, 0.56f, 0.085f);           // the index finger
    d = std::min(d, RoundedBox(x, y, 0.44f, 0.75f, 0.25f, 0.19f, 0.12f));  // the palm
    d = std::min(d, Capsule(x, y, 0.46f, 0.50f, 0.46f, 0.60f, 0.075f));    // folded fingers
    d = std::min(d, Capsule(x, y, 0.60f, 0.53f, 0.60f, 0.62f, 0.07f));
    d = std::min(d, Capsule(x, y, 0.19f, 0.68f, 0.10f, 0.53f, 0.065f));  // the thumb
    return d;
}

}  // namespace

std::vector<std::uint8_t> PaintHand() {
    std::vector<std::uint8_t> rgba(static_cast<std::size_t>(kHandWidth * kHandHeight * 4), 0);
    constexpr float kOutline = 0.035f;
    const float pixel = 1.0f / kHandHeight;  // unit coordinates follow the height; x is scaled to match
    for (int row = 0; row < kHandHeight; ++row) {
        for (int col = 0; col < kHandWidth; ++col) {
            const float x = (static_cast<float>(col) + 0.5f) / kHandHeight;
            const float y = (static_cast<float>(row) + 0.5f) / kHandHeight;
            const float d = Hand(x, y);
            // A ramp one pixel wide on the outer edge: half covered at d = kOutline, nothing from
            // half a pixel beyond.
            const float cover = std::clamp(0.5f - (d - kOutline) / pixel, 0.0f, 1.0f);
            if (cover <= 0) continue;
            const float white = std::clamp(0.5f - d / pixel, 0.0f, 1.0f);  // inside the outline
            const auto ink = static_cast<std::uint8_t>(26 + (255 - 26) * white);
            std::uint8_t* p = &rgba[static_cast<std::size_t>((row * kHandWidth + col) * 4)];
            p[0] = ink;
            p[1] = static_cast<std::uint8_t>(35 + (255 - 35) * white);
            p[2] = static_cast<std::uint8_t>(48 + (255 - 48) * white);
            p[3] = static_cast<std::uint8_t>(255 * cover);
        }
    }
    return rgba;
}

void RegisterHandPicture() {
    if (!UiTextures::Find(kHandPicture)) UiTextures::Set(kHandPicture, kHandWidth, kHandHeight, PaintHand());
}

}  // namespace st
