#include "app/frame_stats.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Bin 0 holds every time under kLowestMs (and anything that is not a time at all); bin k from 1
// holds [kLowestMs * kRatio^(k-1), kLowestMs * kRatio^k); the last one also everything above.
constexpr double kLowestMs = 1e-3;
constexpr double kRatio = 1.0 + 1.0 / 2048;
constexpr double kHighestMs = 1e6;
// ln(kHighestMs / kLowestMs) / ln(kRatio), rounded up, and bin 0.
const int kBinCount = static_cast<int>(std::ceil(std::log(kHighestMs / kLowestMs) / std::log(kRatio))) + 1;

int BinOf(double ms) {
    if (!(ms >= kLowestMs)) return 0;
    // Compared as a double before the conversion: a huge time must not overflow the int.
    const double at = std::floor(std::log(ms / kLowestMs) / std::log(kRatio)) + 1;
    return at >= kBinCount - 1 ? kBinCount - 1 : static_cast<int>(at);
}

}  // namespace

CFrameTimes::CFrameTimes() : bins_(static_cast<size_t>(kBinCount)) {}

void CFrameTimes::Add(double ms) {
    if (!(ms >= 0)) ms = 0;  // a clock that stepped back (or gave NaN) took no time
    Bin& bin = bins_[static_cast<size_t>(BinOf(ms))];
    ++bin.count;
    bin.sum += ms;
    least_ = count_ == 0 ? ms : std::min(least_, ms);
    worst_ = count_ == 0 ? ms : std::max(worst_, ms);
    sum_ += ms;
    ++count_;
}

double CFrameTimes::Percentile(int percent) const {
    if (count_ == 0) return 0;
    percent = std::clamp(percent, 1, 100);
    // ceil(percent / 100 * count) in whole numbers, at least the first frame.
    const uint64_t rank = std::max<uint64_t>(1, (static_cast<uint64_t>(percent) * count_ + 99) / 100);
    // The ends are known exactly.
    if (rank == 1) return least_;
    if (rank == count_) return worst_;
    uint64_t seen = 0;
    for (const Bin& bin : bins_) {
        seen += bin.count;
        if (seen >= rank) return std::clamp(bin.sum / static_cast<double>(bin.count), least_, worst_);
    }
    return worst_;
}

std::string CFrameTimes::Summary() const {
    if (count_ == 0) return "frames 0";
    char line[160];
    std::snprintf(line, sizeof line, "frames %llu mean %.3f p95 %.3f p99 %.3f worst %.3f",
                  static_cast<unsigned long long>(count_), sum_ / static_cast<double>(count_), Percentile(95),
                  Percentile(99), worst_);
    return line;
}
