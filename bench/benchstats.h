// Figures of the benchmarks that compare two things in one run: medians,
// spreads, and the time one step takes.
#pragma once

#include <algorithm>
#include <chrono>
#include <ratio>
#include <vector>

namespace linkfold::bench {

inline double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double Lowest(const std::vector<double>& values) { return *std::min_element(values.begin(), values.end()); }
inline double Highest(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

// How long step takes, in Unit (std::micro: microseconds).
template <class Unit, class Step>
double Elapsed(Step&& step)
{
    const auto start = std::chrono::steady_clock::now();
    step();
    return std::chrono::duration<double, Unit>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace linkfold::bench
