// The frame-time summary against the exact nearest-rank figures of a sorted copy of the times.
#include "app/frame_stats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

double ExactRank(std::vector<double> ms, int percent) {
    std::sort(ms.begin(), ms.end());
    const auto rank = static_cast<size_t>(std::max(1.0, std::ceil(percent / 100.0 * double(ms.size()))));
    return ms[rank - 1];
}

std::vector<double> Seeded(size_t count, double lo, double hi, unsigned seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> spread(std::log(lo), std::log(hi));
    std::vector<double> ms(count);
    for (double& t : ms) t = std::exp(spread(rng));
    return ms;
}

TEST(FrameTimes, PercentilesAgreeWithTheSortedTimes) {
    std::vector<double> steadyWithSpikes(5000, 16.667);
    for (size_t i = 0; i < steadyWithSpikes.size(); i += 37) steadyWithSpikes[i] = 48.5;
    std::vector<double> outlier = Seeded(999, 2, 30, 7);
    outlier.push_back(5e7);  // far past the last bin
    const struct {
        const char* name;
        std::vector<double> ms;
    } cases[] = {
        {"one frame", {12.25}},
        {"two frames", {3, 40}},
        {"a hundred in steps", [] {
             std::vector<double> v(100);
             std::iota(v.begin(), v.end(), 1.0);
             return v;
         }()},
        {"steady with spikes", steadyWithSpikes},
        {"spread over decades", Seeded(20000, 0.01, 2000, 3)},
        {"tight around a frame", Seeded(20000, 16.0, 16.2, 5)},
        {"under a microsecond", {0, 1e-7, 5e-4, 0.0021, 0.3}},
        {"an outlier past the last bin", outlier},
    };
    for (const auto& c : cases) {
        CFrameTimes times;
        for (double t : c.ms) times.Add(t);
        ASSERT_EQ(times.Count(), c.ms.size()) << c.name;
        const double worst = *std::max_element(c.ms.begin(), c.ms.end());
        for (int percent : {1, 50, 95, 99, 100}) {
            const double exact = ExactRank(c.ms, percent), got = times.Percentile(percent);
            EXPECT_NEAR(got, exact, exact / 2048 + 1e-3) << c.name << " p" << percent;
            EXPECT_LE(got, worst) << c.name << " p" << percent;
        }
        EXPECT_EQ(times.Percentile(100), worst) << c.name;
    }
}

// Times that all fall on a few values come out exactly, and the line keeps its format.
TEST(FrameTimes, SummaryLine) {
    const struct {
        std::vector<double> ms;
        const char* line;
    } cases[] = {
        {{}, "frames 0"},
        {{1, 2, 3, 4}, "frames 4 mean 2.500 p95 4.000 p99 4.000 worst 4.000"},
        {{16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5, 16.5,
          16.5, 16.5, 33.5},
         "frames 20 mean 17.350 p95 16.500 p99 33.500 worst 33.500"},
        // A clock that stepped back, or no time at all, counts as nothing.
        {{-5, std::numeric_limits<double>::quiet_NaN(), 2}, "frames 3 mean 0.667 p95 2.000 p99 2.000 worst 2.000"},
    };
    for (const auto& c : cases) {
        CFrameTimes times;
        for (double t : c.ms) times.Add(t);
        EXPECT_EQ(times.Summary(), c.line);
    }
}

// Ten million frames: the figures stay right for a run far longer than any vector of them would
// be kept for (the memory does not grow: the histogram is made once, whatever is added).
TEST(FrameTimes, LongRun) {
    CFrameTimes times;
    for (int i = 0; i < 10'000'000; ++i) times.Add(i % 100 == 99 ? 50.0 : i % 20 == 0 ? 20.0 : 16.0);
    EXPECT_EQ(times.Count(), 10'000'000u);
    EXPECT_EQ(times.Summary(), "frames 10000000 mean 16.540 p95 20.000 p99 20.000 worst 50.000");
}

}  // namespace
