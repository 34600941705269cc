#pragma once
// Seeded random draws. The same seed gives the same sequence on every run and machine.
#include <cstdint>

namespace st {

class Random {
public:
    explicit Random(std::uint64_t seed = 0) { Seed(seed); }
    void Seed(std::uint64_t seed);
    /// Integer in [a, b): never b; a when the range is empty.
    int Range(int a, int b);
    /// Float in [a, b].
    float Range(float a, float b);
    /// Float in [0, 1).
    double Value();
    std::uint64_t NextU64();

private:
    std::uint64_t s_[4]{};
};

}  // namespace st
