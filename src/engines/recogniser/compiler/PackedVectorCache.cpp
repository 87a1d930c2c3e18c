#include "engines/recogniser/compiler/PackedVectorCache.h"

#include <algorithm>

#include "engines/recogniser/compiler/PackedVectors.h"

std::vector<int16_t> PackedVectorCache::pack(std::span<const int16_t> vectors,
                                             const std::vector<int32_t>& sources, int dim,
                                             const int16_t* shifts, int staticCount) {
  std::lock_guard lock(mutex_);
  if (staticCount != staticCount_ ||
      !std::equal(shifts_.begin(), shifts_.end(), shifts, shifts + dim)) {
    shifts_.assign(shifts, shifts + dim);
    staticCount_ = staticCount;
    packed_.clear();
    kept_.clear();
  }
  const size_t width = static_cast<size_t>(staticCount);
  const size_t length = static_cast<size_t>(dim);
  // The vectors not kept yet, packed together.
  std::vector<int16_t> missing;
  std::vector<size_t> missingSources;
  for (size_t k = 0; k < sources.size(); ++k) {
    const auto source = static_cast<size_t>(sources[k]);
    if (source >= kept_.size()) {
      kept_.resize(source + 1, false);
      packed_.resize((source + 1) * width);
    }
    if (kept_[source]) continue;
    kept_[source] = true;  // a source named twice is packed once
    const auto vector = vectors.subspan(k * length, length);
    missing.insert(missing.end(), vector.begin(), vector.end());
    missingSources.push_back(source);
  }
  const std::vector<int16_t> forms = PackedVectors::pack(missing, dim, shifts, staticCount);
  for (size_t m = 0; m < missingSources.size(); ++m) {
    std::copy_n(forms.begin() + m * width, width, packed_.begin() + missingSources[m] * width);
  }
  std::vector<int16_t> out(sources.size() * width);
  for (size_t k = 0; k < sources.size(); ++k) {
    std::copy_n(packed_.begin() + sources[k] * width, width, out.begin() + k * width);
  }
  return out;
}
