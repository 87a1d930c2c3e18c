#pragma once

#include <cstddef>
#include <cstdint>

#include "engines/assessment/numeric/IntVector.h"

namespace assess {

// A row-major int32 matrix: a tracked header block and a tracked data block of
// rows x cols values, element (r, c) at r * cols + c (r and c from 0).
// Feature matrices hold one channel per row and one frame per column.
struct IntMatrixD {
    std::int32_t rows;
    std::int32_t cols;
    std::int32_t* data;

    std::int32_t& at(std::int32_t r, std::int32_t c) {
        return data[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)];
    }
    std::int32_t at(std::int32_t r, std::int32_t c) const {
        return data[static_cast<std::size_t>(r) * static_cast<std::size_t>(cols) + static_cast<std::size_t>(c)];
    }
    std::size_t count() const { return static_cast<std::size_t>(rows) * static_cast<std::size_t>(cols); }
};

// Zeroed; nullptr (with nothing kept) when either block cannot be taken.
IntMatrixD* CreateIntMatrixD(std::int32_t rows, std::int32_t cols);
void FreeIntMatrixD(IntMatrixD* m);  // nullptr is ignored
IntMatrixD* CopyIntMatrixD(const IntMatrixD* m);

// Reductions; each returns a new IntVector or nullptr on allocation failure.
IntVector SumIntMatCol(const IntMatrixD* m);           // per column, 32-bit sum
IntVector MeanIntMatCol_v1(const IntMatrixD* m);       // per column, 64-bit sum / rows
IntVector MeanIntMatCol(const IntMatrixD* m);          // per column, ((sum of x >> 5) / rows) << 5
IntVector MeanIntMatCol_common(const IntMatrixD* m);   // per column, 32-bit sum / rows
IntVector IntMatMaxRow(const IntMatrixD* m);           // per row, largest element
IntVector IntMatMaxCol(const IntMatrixD* m);           // per column, largest element
std::int32_t IntMatMaxVal(const IntMatrixD* m);        // largest element
// Mean of the peaks of the column maxima over the first and the second half of
// the columns; 0 when the maxima cannot be made. With one column, that
// column's maximum; with none, 0.
std::int32_t CalcIntMatrixDMM(const IntMatrixD* m);

// Element-wise; each returns a new matrix of a's shape, or nullptr.
IntMatrixD* SumIntMatQn1(const IntMatrixD* a, const IntMatrixD* b);  // (b >> 1) + (a >> 1)
IntMatrixD* DiffIntMat(const IntMatrixD* a, const IntMatrixD* b);    // |a - b|

// c = (a x b, 64-bit sums) >> (2 * qa - qc). Nothing is written when a.cols
// differs from b.rows, when c is nullptr or when c is not a.rows x b.cols.
void IntMatProduct_SP(const IntMatrixD* a, const IntMatrixD* b, std::int32_t qa, std::int32_t qc, IntMatrixD* c);

// Copies a one-column matrix into column k of target. Returns 0, or 1 without
// copying when the row counts differ, k is outside the target's columns or the
// source has other than one column.
std::int32_t SplitMatrixD(const IntMatrixD* column, IntMatrixD* target, std::int32_t k);

}  // namespace assess
