#include "online/PoseHash.h"

#include <cstring>

namespace st {

std::uint32_t PoseHash(std::span<const float> poses) {
    std::uint32_t hash = 2166136261u;
    for (float value : poses) {
        const float single = value + 0.0f;  // -0 + 0 is +0, as the encoders write it
        std::uint32_t bits = 0;
        std::memcpy(&bits, &single, sizeof bits);  // the page's library has no std::bit_cast yet
        for (int shift = 0; shift < 32; shift += 8) {
            hash ^= (bits >> shift) & 0xffu;
            hash *= 16777619u;
        }
    }
    return hash;
}

}  // namespace st
