#include "engines/assessment/alignment/FrameDistance.h"

#include <algorithm>
#include <cstdlib>

namespace assess {

namespace {

constexpr std::int64_t kOneQ28 = std::int64_t{1} << 28;
constexpr std::int64_t kOffsetLimit = 322122547;  // 1.2 in Q28

std::int32_t Wrap32(std::int64_t x) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(x)); }

// ((sum of the column's elements >> 5) / n) << 5, the sum in 32 bits.
std::int32_t ColumnMean(const IntMatrixD* m, std::int32_t column, std::int32_t n) {
    std::uint32_t sum = 0;
    for (std::int32_t r = 0; r < n; ++r) {
        sum += static_cast<std::uint32_t>(m->at(r, column) >> 5);
    }
    const std::int32_t mean = n == 0 ? 0 : static_cast<std::int32_t>(sum) / n;
    return Wrap32(static_cast<std::int64_t>(mean) * 32);
}

// Per-column factor of the evaluation distance from the column mean and the
// matrix peak of the averaged matrix.
std::int32_t ColumnFactor(std::int32_t mean, std::int32_t peak) {
    const std::int32_t divisor = peak >> 15;
    const std::int32_t t = divisor == 0 ? 0 : (mean / 2) / divisor;
    const std::int32_t u = Wrap32(0x50000000LL + std::int64_t{t} * 16384) / 81920;
    return Wrap32(std::int64_t{u} * 32768) / 36045;
}

// Dead zone and channel weights of the absolute differences, in place.
void WeighDifferences(IntMatrixD* d, std::int32_t mode) {
    const std::int32_t floor = mode == 1 ? 16384 : 13107;
    for (std::int32_t r = 0; r < d->rows; ++r) {
        const std::uint32_t weight = r == d->rows - 1 ? 922 : r == d->rows - 2 ? 973 : 1024;
        std::int32_t* row = &d->at(r, 0);
        for (std::int32_t c = 0; c < d->cols; ++c) {
            const std::int32_t x = row[c] >> 14;
            // The low 32 bits of the product, as Wrap32 of the 64-bit one gives them, in vector lanes.
            row[c] = static_cast<std::int32_t>(static_cast<std::uint32_t>(x < floor ? 0 : x) * weight);
        }
    }
}

}  // namespace

std::int32_t Dif0_DP(const IntMatrixD* a, std::int32_t i, const IntMatrixD* b, std::int32_t j) {
    const std::int32_t n = a->rows;
    const std::int64_t ma = ColumnMean(a, i, n);
    const std::int64_t mb = ColumnMean(b, j, n);
    const std::int64_t weight = std::clamp((std::min(ma, mb) - kOneQ28) / 2, std::int64_t{0}, kOneQ28);
    const std::int64_t offset = std::clamp(((ma - mb) * weight) >> 28, -kOffsetLimit, kOffsetLimit);
    std::uint32_t sum = 0;
    for (std::int32_t r = 0; r < n; ++r) {
        const std::int64_t d = std::int64_t{a->at(r, i)} - offset - b->at(r, j);
        sum += static_cast<std::uint32_t>(Wrap32(d < 0 ? -d : d) >> 5);
    }
    return (static_cast<std::int32_t>(sum) / 20) >> 2;
}

IntVector Dif_Eval_IntVec(const IntMatrixD* a, const IntMatrixD* b, std::int32_t mode, std::int32_t /*unused*/) {
    IntMatrixD* averaged = SumIntMatQn1(a, b);
    IntVector means = averaged == nullptr ? nullptr : MeanIntMatCol_v1(averaged);
    IntMatrixD* diff = means == nullptr ? nullptr : DiffIntMat(b, a);
    IntVector result = nullptr;
    if (diff != nullptr) {
        WeighDifferences(diff, mode);
        result = MeanIntMatCol(diff);
    }
    if (result != nullptr) {
        const std::int32_t peak = IntMatMaxVal(averaged);
        for (std::int32_t c = 1; c <= result[0]; ++c) {
            result[c] = Wrap32(std::int64_t{result[c] >> 7} * (ColumnFactor(means[c], peak) >> 4));
        }
    }
    FreeIntMatrixD(diff);
    FreeIntVector(means);
    FreeIntMatrixD(averaged);
    return result;
}

}  // namespace assess
