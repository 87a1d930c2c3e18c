#pragma once

#include "engines/assessment/numeric/IntVector.h"
#include "engines/assessment/files/SamplePool.h"

#include <cstdint>
#include <string>

namespace assess {

// Conversions between wave files, sample pools and tracked integer vectors.
class WaveVectors {
public:
    // The samples of a wave file followed by `extra` zeroed slots (its count is the sample count);
    // nullptr when the file cannot be read or the vector cannot be taken.
    static IntVector LoadWaveFileInt(const std::string& path, int32_t extra);
    // The values shifted right by the number of halvings that bring the largest magnitude to 32767.
    static SamplePool TransIntVectorToSPool(ConstIntVector v);
    // The number of those halvings.
    static int halvings(ConstIntVector v);
};

}  // namespace assess
