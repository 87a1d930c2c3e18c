#pragma once

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace amtrain {

// Runs work(i) for every i in [0, count) on up to `threads` threads.
template <typename Work>
void parallelFor(int count, int threads, Work work) {
  std::atomic<int> next{0};
  auto run = [&] {
    for (int i = next++; i < count; i = next++) work(i);
  };
  std::vector<std::thread> pool;
  for (int k = 1; k < std::max(1, threads); ++k) pool.emplace_back(run);
  run();
  for (auto& t : pool) t.join();
}

}  // namespace amtrain
