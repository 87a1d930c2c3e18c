#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

namespace amtrain {

// The count, sums and sums of squares of feature frames: what one diagonal Gaussian is estimated
// from. An empty one takes its length from the first frame added.
struct FrameStatistics {
  double count = 0;
  std::vector<double> sum;
  std::vector<double> squares;

  FrameStatistics() = default;
  explicit FrameStatistics(int dim) : sum(static_cast<std::size_t>(dim), 0.0), squares(sum.size(), 0.0) {}

  void add(const std::int16_t* x, int dim) {
    if (sum.empty()) *this = FrameStatistics(dim);
    count += 1;
    for (std::size_t j = 0; j < sum.size(); ++j) {
      sum[j] += x[j];
      squares[j] += static_cast<double>(x[j]) * x[j];
    }
  }

  // The frames' mean and variance of coefficient j (those of one frame less when there are none).
  double mean(std::size_t j) const { return sum[j] / std::max(1.0, count); }
  double variance(std::size_t j) const {
    const double m = mean(j);
    return squares[j] / std::max(1.0, count) - m * m;
  }

  void add(const FrameStatistics& other) {
    if (other.count == 0) return;
    if (sum.empty()) *this = FrameStatistics(static_cast<int>(other.sum.size()));
    count += other.count;
    for (std::size_t j = 0; j < sum.size(); ++j) {
      sum[j] += other.sum[j];
      squares[j] += other.squares[j];
    }
  }
};

}  // namespace amtrain
