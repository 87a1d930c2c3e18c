#include "engines/assessment/FrameColumns.h"

#include <algorithm>

namespace assess {
namespace {

constexpr int64_t kOneQ28 = int64_t{1} << 28;
constexpr int64_t kOffsetLimit = 322122547;  // 1.2 in Q28

int32_t wrap32(int64_t x) { return static_cast<int32_t>(static_cast<uint32_t>(x)); }

}  // namespace

FrameColumns::FrameColumns(const IntMatrixD& m)
    : rows_(m.rows), frames_(m.count()), means_(static_cast<size_t>(m.cols)) {
    for (int32_t c = 0; c < m.cols; ++c) {
        uint32_t sum = 0;
        for (int32_t r = 0; r < m.rows; ++r) {
            frames_[static_cast<size_t>(c) * rows_ + r] = m.at(r, c);
            sum += static_cast<uint32_t>(m.at(r, c) >> 5);
        }
        const int32_t mean = m.rows == 0 ? 0 : static_cast<int32_t>(sum) / m.rows;
        means_[c] = wrap32(static_cast<int64_t>(mean) * 32);
    }
}

int32_t FrameColumns::distance(const FrameColumns& a, int32_t i, const FrameColumns& b, int32_t j) {
    const int64_t ma = a.means_[i], mb = b.means_[j];
    const int64_t weight = std::clamp((std::min(ma, mb) - kOneQ28) / 2, int64_t{0}, kOneQ28);
    const int64_t offset = std::clamp(((ma - mb) * weight) >> 28, -kOffsetLimit, kOffsetLimit);
    const int32_t* x = a.frames_.data() + static_cast<size_t>(i) * a.rows_;
    const int32_t* y = b.frames_.data() + static_cast<size_t>(j) * b.rows_;
    uint32_t sum = 0;
    for (int32_t r = 0; r < a.rows_; ++r) {
        const int64_t d = int64_t{x[r]} - offset - y[r];
        sum += static_cast<uint32_t>(wrap32(d < 0 ? -d : d) >> 5);
    }
    return (static_cast<int32_t>(sum) / 20) >> 2;
}

}  // namespace assess
