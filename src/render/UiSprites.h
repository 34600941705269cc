#pragma once
// The sprites an Image can name. They are drawn as shapes (distance functions in the UI shader),
// so their edges are antialiased and crisp at any size; sizes below are reference pixels.
//   ""  or "rect"       plain rectangle
//   "rounded[:R]"       rounded rectangle, corner radius R (24), at most half the short side
//   "pill"              rounded rectangle with fully round ends
//   "circle"            disc of the rect's short side, centred
//   "ring[:T]"          circle outline T thick (a tenth of the diameter)
//   "shadow[:B]"        soft shadow: opaque B (16) inside the rect's edge, fading to nothing at it,
//                       corners rounded 24; place it B larger than the panel it lies under
// Any other name is a texture registered in UiTextures (a plain rectangle until there is one).
#include <string_view>

namespace st {

struct SpriteShape {
    enum class Kind { Rect, Rounded, Circle, Ring, Shadow, Texture };
    Kind kind = Kind::Rect;
    float radius = 0;     // Rounded and Shadow; a negative radius is half the short side
    float thickness = 0;  // Ring; 0 is a tenth of the diameter
    float blur = 0;       // Shadow
};

SpriteShape ParseSprite(std::string_view name);

}  // namespace st
