// --frame-stats: each frame's time in milliseconds, gathered in memory that does not grow with the
// number of frames, and summed up as "frames N mean MS p95 MS p99 MS worst MS".
//
// The count, the mean and the worst frame are exact. The percentiles are nearest-rank (p95 is the
// time that 95 % of the frames took at most), read from a histogram of fine bins: each bin spans
// 1/2048 of its lower edge, from a microsecond to a thousand seconds, and stands for the mean of
// the times that fell into it, so a percentile is off by at most 0.05 % of itself (8 ns of a 16 ms
// frame), is exact when the times of its bin are all the same, and never leaves the range of the
// times seen. About 700 KB, whatever the number of frames.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CFrameTimes {
public:
    CFrameTimes();
    void Add(double ms);
    uint64_t Count() const { return count_; }
    // "frames 0" when nothing was added.
    std::string Summary() const;

    // Nearest rank `percent` of 100 (1 to 100): the time that many of the frames took at most.
    double Percentile(int percent) const;

private:
    struct Bin {
        uint64_t count = 0;
        double sum = 0;
    };
    std::vector<Bin> bins_;  // a fixed number of them, made once
    uint64_t count_ = 0;
    double sum_ = 0;
    double least_ = 0, worst_ = 0;
};
