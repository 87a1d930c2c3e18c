/*
 * Serves packed vectors from a table indexed by model-set vector number, packing a vector the
 * first time its number is asked for. Both overloads end in the callback one, which holds the
 * mutex for the whole call, so concurrent compiles take turns. The table holds for one set of
 * shifts and one static count; a change of either empties it.
 */
#include "engines/recogniser/compiler/PackedVectorCache.h"

#include <algorithm>

#include "engines/recogniser/compiler/PackedVectors.h"

UninitialisedVector<int16_t> PackedVectorCache::pack(std::span<const int16_t> vectors,
                                                     const std::vector<int32_t>& sources, int dim,
                                                     const int16_t* shifts, int staticCount) {
  const size_t length = static_cast<size_t>(dim);
  return pack([&](size_t k) { return vectors.data() + k * length; }, sources, dim, shifts, staticCount);
}

UninitialisedVector<int16_t> PackedVectorCache::pack(const VectorOf& vectorOf, const std::vector<int32_t>& sources,
                                                     int dim, const int16_t* shifts, int staticCount) {
  std::lock_guard lock(mutex_);
  // The four-iterator std::equal compares lengths too, so a different `dim` also empties the
  // table.
  if (staticCount != staticCount_ ||
      !std::equal(shifts_.begin(), shifts_.end(), shifts, shifts + dim)) {
    shifts_.assign(shifts, shifts + dim);
    staticCount_ = staticCount;
    packed_.clear();
    kept_.clear();
  }
  const size_t width = static_cast<size_t>(staticCount);
  size_t needed = kept_.size();
  for (int32_t source : sources) needed = std::max(needed, static_cast<size_t>(source) + 1);
  kept_.resize(needed, 0);
  packed_.resize(needed * width);
  // The vectors not kept yet are packed into their places, a source named twice once.
  const PackedVectors::Coding coding = PackedVectors::coding(shifts, dim);
  UninitialisedVector<int16_t> out(sources.size() * width);
  for (size_t k = 0; k < sources.size(); ++k) {
    const auto source = static_cast<size_t>(sources[k]);
    int16_t* const packed = packed_.data() + source * width;
    if (!kept_[source]) {
      // The callback gets the position k in `sources`, not the source number. It runs under the
      // non-recursive mutex, so it must not call pack on this cache.
      PackedVectors::packOne(vectorOf(k), coding, staticCount, packed);
      kept_[source] = 1;
    }
    std::copy_n(packed, width, out.data() + k * width);
  }
  return out;
}
