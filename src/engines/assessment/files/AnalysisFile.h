#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace assess {

// The reference analysis file (the reference path followed by ".log2"): per-phone analysis values.
class AnalysisFile {
public:
    static constexpr int32_t kMaxValues = 400;
    static constexpr int32_t kMaxPhones = (kMaxValues - 3) / 3;  // 132

    // The values a_0..a_{P-1} when the file exists and its phone count (less the marker) is P;
    // nothing for a missing file, another count, or more phones than the buffer holds.
    static std::optional<std::vector<int16_t>> read(const std::string& referencePath, int32_t phones);
};

}  // namespace assess
