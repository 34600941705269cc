#pragma once
// Frame durations in a fixed histogram: memory stays the same however long the run, and a
// percentile is within about 1 % of the exact one. The maximum is exact.
#include <array>
#include <cstddef>
#include <cstdint>

namespace st {

class FrameTimes {
public:
    void Add(double ms);
    /// The smallest bin edge at or above `p` (0..1) of the frames; 0 with no frames.
    double Percentile(double p) const;
    double Max() const { return max_; }
    std::uint64_t Count() const { return count_; }

private:
    // 200 bins a decade from 1 ns to 100 s of frame time.
    static constexpr double kMinMs = 1e-6;
    static constexpr int kBinsPerDecade = 200;
    static constexpr std::size_t kBins = 11 * kBinsPerDecade;
    static std::size_t BinOf(double ms);
    static double UpperEdge(std::size_t bin);

    std::array<std::uint64_t, kBins> bins_{};
    std::uint64_t count_ = 0;
    double max_ = 0;
};

}  // namespace st
