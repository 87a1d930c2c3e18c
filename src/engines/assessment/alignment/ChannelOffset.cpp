/*
 * Averages each band over the speech frames in both matrices, smooths the differences across
 * neighbouring bands and subtracts them from the doubled reference. The means are taken of doubled
 * values so that they share the scale of that result. The warped learner is only read, and both
 * matrices need the same number of rows.
 */
#include "engines/assessment/alignment/ChannelOffset.h"

#include <algorithm>

namespace assess {
namespace {

std::vector<int64_t> doubledRowMeans(const IntMatrixD& m, int32_t first, int32_t last) {
    std::vector<int64_t> mean(static_cast<size_t>(m.rows), 0);
    // Frames are 1-based and cut to the matrix; an empty range leaves all means at zero.
    const int32_t from = std::max(first, 1), to = std::min(last, m.cols);
    for (int32_t r = 0; r < m.rows && to >= from; ++r) {
        int64_t sum = 0;
        for (int32_t f = from; f <= to; ++f) sum += 2ll * m.at(r, f - 1);
        mean[r] = sum / (to - from + 1);
    }
    return mean;
}

}  // namespace

std::vector<int32_t> ChannelOffset::IntCalcCC(const std::vector<int64_t>& referenceMeans,
                                              const std::vector<int64_t>& learnerMeans) {
    const auto rows = static_cast<int32_t>(referenceMeans.size());
    std::vector<int32_t> offset(referenceMeans.size(), 0);
    for (int32_t r = 0; r < rows; ++r) {
        int64_t sum = 0;
        for (int32_t k = -2; k <= 2; ++k) {
            const int32_t band = std::clamp(r + k, 0, rows - 1);
            // 13421773 / 2^26 is about one fifth, so this averages five bands. Band 0 counts three
            // times in its own average through the clamp. The shift rounds down: five differences
            // of 100 give 100, but five of -100 give -101.
            sum += (referenceMeans[band] - learnerMeans[band]) * 13421773;
        }
        offset[r] = static_cast<int32_t>(sum >> 26);
    }
    return offset;
}

void ChannelOffset::apply(IntMatrixD& reference, const IntMatrixD& warped, int32_t first, int32_t last) {
    const std::vector<int32_t> offset =
        IntCalcCC(doubledRowMeans(reference, first, last), doubledRowMeans(warped, first, last));
    for (int32_t r = 0; r < reference.rows; ++r)
        for (int32_t c = 0; c < reference.cols; ++c) reference.at(r, c) = 2 * reference.at(r, c) - offset[r];
}

}  // namespace assess
