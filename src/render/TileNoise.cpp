/*
 * Hashes the four lattice corners around a point to values and blends them smoothly. Corner
 * coordinates are wrapped before hashing, so both ends of a period read the same values and the
 * tile has no seam.
 */
#include "render/TileNoise.h"

#include <cmath>

namespace st {

namespace {
float Lattice(std::uint32_t seed, int x, int y) {
    std::uint32_t h =
        seed * 0x9E3779B1u ^ static_cast<std::uint32_t>(x) * 0x85EBCA77u ^ static_cast<std::uint32_t>(y) * 0xC2B2AE3Du;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    // 24 bits fit a float exactly, so the result stays below 1.
    return static_cast<float>(h >> 8) * (1.0f / 16777216.0f);
}

// Works for negative cells too: with period 8, -1 gives 7, where % would give -1.
int Wrap(int i, int period) { return i & (period - 1); }

float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }
}  // namespace

float TileNoise::At(float x, float y, int px, int py) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = Fade(x - fx), ty = Fade(y - fy);
    const int x0 = Wrap(ix, px), x1 = Wrap(ix + 1, px), y0 = Wrap(iy, py), y1 = Wrap(iy + 1, py);
    const float a = Lattice(seed, x0, y0), b = Lattice(seed, x1, y0);
    const float c = Lattice(seed, x0, y1), d = Lattice(seed, x1, y1);
    const float top = a + (b - a) * tx, bottom = c + (d - c) * tx;
    return top + (bottom - top) * ty;
}

float TileNoise::Fbm(float x, float y, int px, int py, int octaves) const {
    float sum = 0, weight = 0.5f, total = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += At(x, y, px, py) * weight;
        total += weight;
        x *= 2;
        y *= 2;
        px *= 2;
        py *= 2;
        weight *= 0.5f;
    }
    // Keeps the sum in range: three octaves weigh 0.5 + 0.25 + 0.125 = 0.875.
    return sum / total;
}

}  // namespace st
