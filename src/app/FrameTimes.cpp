/*
 * Sorts durations into logarithmic bins and answers a percentile by adding up bins from the
 * shortest until the rank is reached.
 */
#include "app/FrameTimes.h"

#include <algorithm>
#include <cmath>

namespace st {

std::size_t FrameTimes::BinOf(double ms) {
    // Written negated so that NaN lands in bin 0 too.
    if (!(ms > kMinMs)) return 0;
    // Rounding up keeps a time at or below its bin's edge: 2 ms gives 1260.2, so bin 1261, edge
    // about 2.02 ms.
    const double bin = std::ceil(std::log10(ms / kMinMs) * kBinsPerDecade);
    return std::min(static_cast<std::size_t>(bin), kBins - 1);
}

double FrameTimes::UpperEdge(std::size_t bin) {
    return kMinMs * std::pow(10.0, static_cast<double>(bin) / kBinsPerDecade);
}

void FrameTimes::Add(double ms) {
    ++bins_[BinOf(ms)];
    ++count_;
    max_ = std::max(max_, ms);
}

double FrameTimes::Percentile(double p) const {
    if (count_ == 0) return 0;
    // The rank of the nearest-rank percentile, 1-based.
    const auto rank =
        std::max<std::uint64_t>(1, static_cast<std::uint64_t>(std::ceil(p * static_cast<double>(count_))));
    std::uint64_t seen = 0;
    for (std::size_t bin = 0; bin < kBins; ++bin) {
        seen += bins_[bin];
        if (seen >= rank) return std::min(UpperEdge(bin), max_);
    }
    return max_;
}

}  // namespace st
