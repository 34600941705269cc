/*
 * Four 64-bit words of state are filled from one seed, and each draw, whole or fractional, is cut
 * from the same 64-bit generator.
 */
#include "runtime/Random.h"

namespace st {

namespace {
std::uint64_t SplitMix(std::uint64_t& x) {
    std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}
std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }
}  // namespace

void Random::Seed(std::uint64_t seed) {
    // SplitMix moves the seed on by reference, so the four words differ; all four at zero would
    // make the generator give 0 for ever.
    for (auto& s : s_) s = SplitMix(seed);
}

// xoshiro256**: fast, and its sequence is ours, not a library's, so runs repeat everywhere.
std::uint64_t Random::NextU64() {
    const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
    const std::uint64_t t = s_[1] << 17;
    s_[2] ^= s_[0];
    s_[3] ^= s_[1];
    s_[1] ^= s_[2];
    s_[0] ^= s_[3];
    s_[2] ^= t;
    s_[3] = Rotl(s_[3], 45);
    return result;
}

double Random::Value() { return static_cast<double>(NextU64() >> 11) * 0x1.0p-53; }

int Random::Range(int a, int b) {
    // An empty range takes no draw, so the sequence stays where it was.
    if (b <= a) return a;
    const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a);
    // Rejection keeps every value equally likely.
    const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
    std::uint64_t r;
    do r = NextU64();
    while (r >= limit);
    return static_cast<int>(a + static_cast<std::int64_t>(r % span));
}

float Random::Range(float a, float b) {
    // 24 bits over 2^24 - 1 reach both 0 and 1, so b itself can come out.
    return a +
           static_cast<float>(static_cast<double>(NextU64() >> 40) / static_cast<double>((1ULL << 24) - 1)) * (b - a);
}

}  // namespace st
