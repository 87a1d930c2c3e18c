/*
 * Reads one 16-bit value per phone from a companion file, after checking the stored phone count.
 */
#include "engines/assessment/files/AnalysisFile.h"

#include "engines/assessment/memory/CFile.h"

#include <array>

namespace assess {

std::optional<std::vector<int16_t>> AnalysisFile::read(const std::string& referencePath, int32_t phones) {
    // Keeps the read below within the buffer: 132 phones need 798 of its 800 bytes.
    if (phones < 1 || phones > kMaxPhones) return std::nullopt;
    CFile in(referencePath + ".log2", "rb");
    if (!in) return std::nullopt;
    std::array<uint8_t, 2 * kMaxValues> raw{};
    in.read(raw.data(), 6 * phones + 6);  // a short file leaves the rest zero
    auto value = [&](int32_t k) { return static_cast<int16_t>(raw[2 * k] | (raw[2 * k + 1] << 8)); };
    int32_t count = value(0);
    // Drops the marker from the count, so 16389 means 5 phones.
    if (count > 16384) count -= 16384;
    if (count != phones) return std::nullopt;
    std::vector<int16_t> a(static_cast<size_t>(phones));
    // For 5 phones these are values 8 to 12.
    for (int32_t j = 0; j < phones; ++j) a[j] = value(phones + 3 + j);
    return a;
}

}  // namespace assess
