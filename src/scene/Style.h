#pragma once
// The look of the pages: one palette, one type scale and the sprite names the UI renderer draws.
#include "runtime/Math.h"

namespace st::style {

constexpr Color Hex(unsigned rgb, float alpha = 1) {
    return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0f, static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
            static_cast<float>(rgb & 0xFF) / 255.0f, alpha};
}

inline constexpr Color kBackdrop = Hex(0x233142);
inline constexpr Color kBackdropDeep = Hex(0x1A2330);
inline constexpr Color kPrimary = Hex(0xF2A23A);
inline constexpr Color kPrimaryText = Hex(0x1A2330);
inline constexpr Color kSecondary = Hex(0xFFFFFF, 0.12f);
inline constexpr Color kText = Hex(0xFFFFFF);
inline constexpr Color kMuted = Hex(0xB8C4D0);
inline constexpr Color kGem = Hex(0x49D3C6);
inline constexpr Color kCard = Hex(0xFFFFFF);
inline constexpr Color kCardText = Hex(0x1A2330);
inline constexpr Color kCardMuted = Hex(0x5B6B7C);
inline constexpr Color kCardControl = Hex(0xE8EDF3);
inline constexpr Color kDim = Hex(0x000000, 0.6f);
inline constexpr Color kShadow = Hex(0x000000, 0.35f);

// Reference pixels of the 540 x 960 canvas.
inline constexpr float kTitle = 60;
inline constexpr float kScore = 72;
inline constexpr float kButton = 30;
inline constexpr float kLabel = 24;
inline constexpr float kSmall = 18;
inline constexpr float kMargin = 24;
inline constexpr float kControlHeight = 88;

// Sprites that the UI renderer makes.
inline constexpr const char* kRounded = "rounded";
inline constexpr const char* kCircle = "circle";
inline constexpr const char* kRing = "ring";
inline constexpr const char* kSoftShadow = "shadow";

}  // namespace st::style
