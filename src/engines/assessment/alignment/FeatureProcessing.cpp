/*
 * Prepares feature matrices so that loudness and band position disturb the path search less.
 * IntFeatureProcess levels a copy against its measured peak and passes it to IntMakePeak_new,
 * which limits each frame's spread and scales it up. bandShiftedCopy then compares the band
 * profiles of two such results and moves the learner by at most one band. Intperwordenergy stands
 * apart and changes the reference it is given.
 */
#include "engines/assessment/alignment/FeatureProcessing.h"

#include "engines/assessment/numeric/MatrixOps.h"

#include <algorithm>
#include <vector>

namespace assess {
namespace {

// Row means minus their mean.
std::vector<int64_t> centredRowMeans(const IntMatrixD& m) {
    std::vector<int64_t> g(static_cast<size_t>(m.rows), 0);
    int64_t total = 0;
    for (int32_t r = 0; r < m.rows; ++r) {
        int64_t sum = 0;
        for (int32_t c = 0; c < m.cols; ++c) sum += m.at(r, c);
        g[r] = m.cols == 0 ? 0 : sum / m.cols;
        total += g[r];
    }
    const int64_t mean = m.rows == 0 ? 0 : total / m.rows;
    for (auto& v : g) v -= mean;
    return g;
}

}  // namespace

void FeatureProcessing::Intperwordenergy(IntMatrixD& reference, const MetaResult& meta) {
    const std::vector<int32_t> s = MatrixOps::smoothedFrameMeans(reference);
    const int32_t top = MatrixOps::peak(s, 1, reference.cols, -999999);
    for (int32_t w = 0; w < meta.wordCount; ++w) {
        const MetaWord& word = meta.words[w];
        const int32_t peak = MatrixOps::peak(s, word.startFrame, word.endFrame, 0);
        // Raises a quiet word until its peak is 9830 below the top: with top 50000 and peak 30000,
        // 10170 is added, giving 40170. The frame means are taken once beforehand, so one lifted
        // word does not affect the next.
        if (top - peak > 9830 && word.endFrame - word.startFrame > 12)
            MatrixOps::addToFrames(reference, word.startFrame, word.endFrame, top - peak - 9830);
    }
}

int32_t FeatureProcessing::CalcIntMatrixDMMRange(const IntMatrixD& m, int32_t firstRow, int32_t endRow) {
    const int32_t n = m.cols;
    std::vector<int32_t> top(static_cast<size_t>(n) + 1, 0);
    for (int32_t c = 0; c < n; ++c) {
        int32_t best = m.at(0, c);
        for (int32_t r = firstRow - 1; r < std::min(endRow, m.rows); ++r) best = std::max(best, m.at(r, c));
        top[c + 1] = best;
    }
    // Splits the frames into halves, the first taking the extra one: for n = 5, frames 1 to 3 and
    // 4 to 5.
    const int32_t mid = (n + 1) / 2 + 1;
    const int32_t first = MatrixOps::peak(top, 1, mid - 1, INT32_MIN);
    const int32_t second = MatrixOps::peak(top, mid, n, INT32_MIN);
    return static_cast<int32_t>((static_cast<int64_t>(first) + second) >> 1);
}

IntMatrixD* FeatureProcessing::IntFeatureProcess(const IntMatrixD& m, int32_t top) {
    IntMatrixD* copy = CopyIntMatrixD(&m);
    if (!copy) return nullptr;
    // Measured on the untouched input, so an element equal to the level ends at top + 19660 before
    // the peak step.
    const int32_t level = CalcIntMatrixDMMRange(m, 3, 15);
    for (size_t i = 0; i < copy->count(); ++i)
        copy->data[i] = std::max(0, copy->data[i] + top - level) + 19660;
    IntMakePeak_new(*copy, 22937, 15, 28);
    return copy;
}

void FeatureProcessing::IntMakePeak_new(IntMatrixD& m, int32_t floor, int32_t b, int32_t c) {
    if (m.rows == 0) return;
    // Frame by frame in effect, but each pass runs along the rows, which hold the frames side by side.
    const auto cols = static_cast<size_t>(m.cols);
    std::vector<int64_t> sums(cols, 0);
    for (int32_t r = 0; r < m.rows; ++r)
        for (size_t f = 0; f < cols; ++f) sums[f] += m.at(r, static_cast<int32_t>(f));
    std::vector<int32_t> centres(cols);
    for (size_t f = 0; f < cols; ++f) centres[f] = static_cast<int32_t>(sums[f] / m.rows);
    std::fill(sums.begin(), sums.end(), 0);
    for (int32_t r = 0; r < m.rows; ++r) {
        int32_t* row = &m.at(r, 0);
        for (size_t f = 0; f < cols; ++f) {
            row[f] = std::clamp(row[f], centres[f] - 36045, centres[f] + 36045);
            sums[f] += row[f];
        }
    }
    // Holds the old mean minus the clamped mean, which restores the frame's average. A frame of 0,
    // 0, 0, 200000 has mean 50000 and clamps to 13955 three times and 86045; the correction of
    // 18023 gives 31978 and 104068. With the shift of 13 used here, values up to 262143 still fit
    // in 32 bits.
    for (size_t f = 0; f < cols; ++f) centres[f] -= static_cast<int32_t>(sums[f] / m.rows);  // the corrections
    for (int32_t r = 0; r < m.rows; ++r) {
        int32_t* row = &m.at(r, 0);
        for (size_t f = 0; f < cols; ++f)
            row[f] = static_cast<int32_t>(static_cast<uint32_t>(std::max(row[f] + centres[f], floor)) << (c - b));
    }
}

IntMatrixD* FeatureProcessing::bandShiftedCopy(const IntMatrixD& reference, const IntMatrixD& learner) {
    std::vector<int64_t> gr = centredRowMeans(reference);
    const std::vector<int64_t> gl = centredRowMeans(learner);
    const int32_t rows = learner.rows;
    IntMatrixD* copy = CopyIntMatrixD(&learner);
    if (!copy || rows < 3) return copy;
    // Both edge bands of the reference profile take the average of the two.
    gr[0] = gr[rows - 1] = (gr[rows - 1] >> 1) + (gr[0] >> 1);
    int64_t c0 = 0, cm = 0, cp = 0;
    // Compares the profiles in place and one band either way, dropping 15 bits first to keep the
    // products small. The edge learner bands are left out because they lack a neighbour on one
    // side.
    for (int32_t o = 1; o < rows - 1; ++o) {
        c0 += (gl[o] >> 15) * (gr[o] >> 15);
        cm += (gl[o] >> 15) * (gr[o - 1] >> 15);
        cp += (gl[o] >> 15) * (gr[o + 1] >> 15);
    }
    const int32_t cols = learner.cols;
    // The learner sits one band above the reference, so its rows move down by one: row 5 takes
    // learner row 6. The vacated edge row keeps half its old value. A tie for the best sum leaves
    // the copy unshifted.
    if (cm > c0 && cm > cp) {
        for (int32_t r = 0; r + 1 < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) copy->at(r, c) = learner.at(r + 1, c);
        for (int32_t c = 0; c < cols; ++c) copy->at(rows - 1, c) = learner.at(rows - 1, c) >> 1;
    } else if (cp > cm && cp > c0) {
        for (int32_t r = 1; r < rows; ++r)
            for (int32_t c = 0; c < cols; ++c) copy->at(r, c) = learner.at(r - 1, c);
        for (int32_t c = 0; c < cols; ++c) copy->at(0, c) = learner.at(0, c) >> 1;
    }
    return copy;
}

}  // namespace assess
