/*
 * Shifts, offsets and averages feature matrices, translating 1-based frame numbers to 0-based
 * columns. frameMeans feeds smoothedFrameMeans, and both return vectors whose slot 0 is padding,
 * the layout that peak expects. meanColumns is the exception that takes 0-based columns.
 */
#include "engines/assessment/numeric/MatrixOps.h"

#include <algorithm>

namespace assess {

void MatrixOps::shiftLeft(IntMatrixD& m, int bits) {
    // The unsigned shift is defined for negative elements too; bits must be within 0..31.
    for (size_t i = 0; i < m.count(); ++i)
        m.data[i] = static_cast<int32_t>(static_cast<uint32_t>(m.data[i]) << bits);
}

void MatrixOps::shiftRight(IntMatrixD& m, int bits) {
    for (size_t i = 0; i < m.count(); ++i) m.data[i] >>= bits;
}

void MatrixOps::addToFrames(IntMatrixD& m, int32_t first, int32_t last, int32_t v) {
    for (int32_t f = std::max(first, 1); f <= std::min(last, m.cols); ++f)
        for (int32_t r = 0; r < m.rows; ++r) m.at(r, f - 1) += v;
}

std::vector<int32_t> MatrixOps::frameMeans(const IntMatrixD& m) {
    std::vector<int32_t> mean(static_cast<size_t>(m.cols) + 1, 0);
    for (int32_t c = 0; c < m.cols; ++c) {
        int64_t sum = 0;
        for (int32_t r = 0; r < m.rows; ++r) sum += m.at(r, c);
        mean[c + 1] = m.rows == 0 ? 0 : static_cast<int32_t>(sum / m.rows);
    }
    return mean;
}

std::vector<int32_t> MatrixOps::smoothedFrameMeans(const IntMatrixD& m) {
    const std::vector<int32_t> mean = frameMeans(m);
    std::vector<int32_t> s(mean.size(), 0);
    // The end frames lack a neighbour and stay 0, so fewer than three frames give all zeros.
    for (int32_t f = 2; f < m.cols; ++f)
        s[f] = static_cast<int32_t>((static_cast<int64_t>(mean[f - 1]) + mean[f] + mean[f + 1]) / 3);
    return s;
}

int32_t MatrixOps::peak(const std::vector<int32_t>& s, int32_t first, int32_t last, int32_t from) {
    int32_t best = from;
    const auto n = static_cast<int32_t>(s.size()) - 1;
    for (int32_t f = std::max(first, 1); f <= std::min(last, n); ++f) best = std::max(best, s[f]);
    return best;
}

// Raising frames to at least 1 keeps the bounds in the order std::clamp requires; zero frames give
// 1.
int32_t MatrixOps::clampFrame(int32_t f, int32_t frames) { return std::clamp(f, 1, std::max(frames, 1)); }

void MatrixOps::meanColumns(const IntMatrixD& in, const std::vector<int32_t>& columns, IntMatrixD& out,
                            int32_t c) {
    // columns must not be empty, as its size is the divisor.
    const auto m = static_cast<int64_t>(columns.size());
    for (int32_t r = 0; r < in.rows; ++r) {
        int64_t sum = 0;
        for (int32_t l : columns) sum += in.at(r, l);
        out.at(r, c) = static_cast<int32_t>(sum / m);
    }
}

}  // namespace assess
