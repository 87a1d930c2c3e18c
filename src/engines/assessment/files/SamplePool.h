#pragma once

#include <cstdint>
#include <vector>

namespace assess {

// A decoded recording: 16-bit mono samples at 8000 Hz.
struct SamplePool {
    std::vector<int16_t> samples;

    int32_t count() const { return static_cast<int32_t>(samples.size()); }
};

}  // namespace assess
