/*
 * Moves samples between wave files, pools and 1-based vectors whose slot 0 holds the count.
 */
#include "engines/assessment/files/WaveVectors.h"

#include "engines/assessment/files/WaveFile.h"

#include <algorithm>

namespace assess {

IntVector WaveVectors::LoadWaveFileInt(const std::string& path, int32_t extra) {
    const auto pool = WaveFile::ReadWaveFile(path);
    if (!pool) return nullptr;
    IntVector v = CreateIntVector(pool->count() + extra);
    if (!v) return nullptr;
    // Only real samples are counted, so the extra slots lie past the counted end.
    v[0] = pool->count();
    std::copy(pool->samples.begin(), pool->samples.end(), v + 1);
    return v;
}

int WaveVectors::halvings(ConstIntVector v) {
    const auto [low, high] = IntVectorExtremes(v);  // the largest magnitude from the extremes
    // Negated in 64 bits, since the lowest 32-bit value has no positive counterpart. A top of
    // 100000 goes to 50000, then 25000: two halvings.
    int64_t top = std::max(-int64_t{low}, int64_t{high});
    int s = 0;
    for (; top > 32767; top >>= 1) ++s;
    return s;
}

SamplePool WaveVectors::TransIntVectorToSPool(ConstIntVector v) {
    const int s = halvings(v);
    const int32_t n = IntVectorSize(v);
    SamplePool pool;
    pool.samples.resize(static_cast<size_t>(n));
    for (int32_t i = 1; i <= n; ++i) pool.samples[i - 1] = static_cast<int16_t>(v[i] >> s);
    return pool;
}

}  // namespace assess
