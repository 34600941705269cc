#pragma once
// A texture made in code: RGBA8 layers of one size, rows from v = 0 up. Layer 0 dresses a box's
// faces along its longest axis; layer 1, when there is one, the faces across it (a stick's end
// grain). Colours are near white where the material's own colour should show as it is.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "runtime/Math.h"

namespace st {

struct TextureImage {
    int width = 0, height = 0, layers = 0;
    std::vector<std::uint8_t> rgba;

    TextureImage() = default;
    TextureImage(int w, int h, int layerCount)
        : width(w), height(h), layers(layerCount), rgba(static_cast<std::size_t>(w) * h * layerCount * 4, 255) {}

    void Set(int layer, int x, int y, Color c) {
        std::uint8_t* p = &rgba[((static_cast<std::size_t>(layer) * height + y) * width + x) * 4];
        p[0] = Byte(c.r);
        p[1] = Byte(c.g);
        p[2] = Byte(c.b);
        p[3] = Byte(c.a);
    }

private:
    static std::uint8_t Byte(float v) {
        return static_cast<std::uint8_t>(v <= 0 ? 0 : v >= 1 ? 255 : static_cast<int>(v * 255.0f + 0.5f));
    }
};

/// Runs `row(y)` for every y in [0, height), the rows shared among a few threads: generators
/// write disjoint rows, so the result does not depend on how they are shared.
void ForEachRow(int height, const std::function<void(int y)>& row);

}  // namespace st
