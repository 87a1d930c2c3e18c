#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

#include "engines/recogniser/compiler/UninitialisedVector.h"

// The packed forms of one language's means (or variances), kept between compiles: a compile packs
// only the vectors that no earlier compile with the same shifts packed. Safe to share between
// threads.
class PackedVectorCache {
 public:
  // The packed forms of `vectors` (`dim` values each, the k-th taken from the model set's vector
  // number sources[k]), as PackedVectors::pack gives them.
  UninitialisedVector<int16_t> pack(std::span<const int16_t> vectors, const std::vector<int32_t>& sources,
                            int dim, const int16_t* shifts, int staticCount);
  // The same with the k-th vector given by `vectorOf(k)`, asked for only when its packed form is
  // not kept yet.
  using VectorOf = std::function<const int16_t*(size_t k)>;
  UninitialisedVector<int16_t> pack(const VectorOf& vectorOf, const std::vector<int32_t>& sources, int dim,
                                    const int16_t* shifts, int staticCount);

 private:
  std::mutex mutex_;
  std::vector<int16_t> shifts_;  // those of every form kept
  int staticCount_ = 0;
  KeptVector<int16_t> packed_;  // staticCount_ values per model-set vector, where kept
  std::vector<uint8_t> kept_;             // per model-set vector
};
