/*
 * Builds, reduces and combines row-major int32 matrices whose header and data are separate
 * chain_malloc blocks. The column reductions share FoldColumns, which keeps one running value per
 * column and writes the finished results into a new counted vector. Returned pointers belong to
 * the caller, who releases them with FreeIntMatrixD or FreeIntVector. Matrix arguments must not be
 * null, except for FreeIntMatrixD and the output of IntMatProduct_SP.
 */
#include "engines/assessment/numeric/IntMatrixD.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

#include "engines/assessment/memory/BlockChain.h"

namespace assess {

namespace {

// A new vector with one entry per column: finish(sum) of the column's values folded from the top,
// sum = add(sum, value) from `first`. The fold runs along the rows, which hold the columns side by side.
template <typename Sum, typename Add, typename Finish>
IntVector FoldColumns(const IntMatrixD* m, Sum first, Add add, Finish finish) {
    IntVector v = CreateIntVector(m->cols);
    if (v == nullptr) {
        return v;
    }
    const auto cols = static_cast<std::size_t>(m->cols);
    // The sums live outside the vector so that they can be wider than its int32 slots, as the
    // 64-bit mean needs.
    std::vector<Sum> sums(cols, first);
    for (std::int32_t r = 0; r < m->rows; ++r) {
        const std::int32_t* row = m->data + static_cast<std::size_t>(r) * cols;
        for (std::size_t c = 0; c < cols; ++c) {
            sums[c] = add(sums[c], row[c]);
        }
    }
    for (std::size_t c = 0; c < cols; ++c) {
        v[c + 1] = finish(sums[c]);
    }
    return v;
}

// 32-bit (wrapping) sums of the columns, each element passed through `f`, finished by `finish`.
template <typename F, typename Finish>
IntVector ColumnSums32(const IntMatrixD* m, F f, Finish finish) {
    return FoldColumns(
        m, std::uint32_t{0}, [f](std::uint32_t sum, std::int32_t x) { return sum + static_cast<std::uint32_t>(f(x)); },
        [finish](std::uint32_t sum) { return finish(static_cast<std::int32_t>(sum)); });
}

// A new matrix of a's shape with element i = op(a[i], b[i]).
template <typename Op>
IntMatrixD* ElementWise(const IntMatrixD* a, const IntMatrixD* b, Op op) {
    // The shape and the element count come from a alone, so b must hold at least as many elements.
    IntMatrixD* out = CreateIntMatrixD(a->rows, a->cols);
    if (out != nullptr) {
        const std::size_t n = a->count();
        for (std::size_t i = 0; i < n; ++i) {
            out->data[i] = op(a->data[i], b->data[i]);
        }
    }
    return out;
}

// Truncates toward zero, so -7 over 2 gives -3; a zero divisor, from a matrix with no rows, gives
// 0.
std::int32_t Divide(std::int64_t sum, std::int32_t divisor) {
    return divisor == 0 ? 0 : static_cast<std::int32_t>(sum / divisor);
}

std::int32_t Divide32(std::int32_t sum, std::int32_t divisor) {
    return divisor == 0 ? 0 : sum / divisor;
}

std::int32_t Identity(std::int32_t x) { return x; }

}  // namespace

IntMatrixD* CreateIntMatrixD(std::int32_t rows, std::int32_t cols) {
    if (rows < 0 || cols < 0) {
        return nullptr;
    }
    auto* m = static_cast<IntMatrixD*>(chain_malloc(sizeof(IntMatrixD)));
    if (m == nullptr) {
        return nullptr;
    }
    m->rows = rows;
    m->cols = cols;
    // count() reads rows and cols, so both must be set before the data block is sized.
    m->data = static_cast<std::int32_t*>(chain_malloc(m->count() * sizeof(std::int32_t)));
    if (m->data == nullptr) {
        chain_free(m);
        return nullptr;
    }
    return m;
}

void FreeIntMatrixD(IntMatrixD* m) {
    if (m != nullptr) {
        chain_free(m->data);
        chain_free(m);
    }
}

IntMatrixD* CopyIntMatrixD(const IntMatrixD* m) {
    IntMatrixD* copy = CreateIntMatrixD(m->rows, m->cols);
    if (copy != nullptr) {
        std::memcpy(copy->data, m->data, m->count() * sizeof(std::int32_t));
    }
    return copy;
}

IntVector SumIntMatCol(const IntMatrixD* m) { return ColumnSums32(m, Identity, Identity); }

// The 64-bit sum does not wrap where MeanIntMatCol_common does: 2147483647 and 1 average to
// 1073741824 here and to -1073741824 there.
IntVector MeanIntMatCol_v1(const IntMatrixD* m) {
    return FoldColumns(
        m, std::int64_t{0}, [](std::int64_t sum, std::int32_t x) { return sum + x; },
        [m](std::int64_t sum) { return Divide(sum, m->rows); });
}

IntVector MeanIntMatCol(const IntMatrixD* m) {
    // Dropping five bits before summing leaves the 32-bit sum more headroom and makes the result a
    // multiple of 32: 100 and 50 become 3 and 1, their mean 2, the result 64. The shift back is
    // unsigned to avoid shifting a negative value left.
    return ColumnSums32(m, [](std::int32_t x) { return x >> 5; }, [m](std::int32_t sum) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(Divide32(sum, m->rows)) << 5);
    });
}

IntVector MeanIntMatCol_common(const IntMatrixD* m) {
    return ColumnSums32(m, Identity, [m](std::int32_t sum) { return Divide32(sum, m->rows); });
}

IntVector IntMatMaxRow(const IntMatrixD* m) {
    IntVector v = CreateIntVector(m->rows);
    if (v != nullptr) {
        for (std::int32_t r = 0; r < m->rows; ++r) {
            const std::int32_t* row = m->data + static_cast<std::size_t>(r) * static_cast<std::size_t>(m->cols);
            // max_element on an empty row returns its end, which must not be read, hence the 0.
            v[r + 1] = m->cols == 0 ? 0 : *std::max_element(row, row + m->cols);
        }
    }
    return v;
}

// Starting from the lowest int32 lets a column of negative values keep its own maximum.
IntVector IntMatMaxCol(const IntMatrixD* m) {
    // The top value is the column's first or a larger one; an empty column gives 0.
    return FoldColumns(
        m, std::numeric_limits<std::int32_t>::min(), [](std::int32_t best, std::int32_t x) { return std::max(best, x); },
        [m](std::int32_t best) { return m->rows == 0 ? 0 : best; });
}

std::int32_t IntMatMaxVal(const IntMatrixD* m) {
    const std::size_t n = m->count();
    if (n == 0) {
        return 0;
    }
    std::int32_t top = m->data[0];
    for (std::size_t i = 1; i < n; ++i) {  // a plain running maximum, which the compiler vectorises
        top = std::max(top, m->data[i]);
    }
    return top;
}

std::int32_t CalcIntMatrixDMM(const IntMatrixD* m) {
    IntVector peaks = IntMatMaxCol(m);
    if (peaks == nullptr) {
        return 0;
    }
    const std::int32_t n = peaks[0];
    if (n < 2) {  // no second half: the single peak (or 0) instead of reading past the vector
        const std::int32_t only = n == 1 ? peaks[1] : 0;
        FreeIntVector(peaks);
        return only;
    }
    // h is the first slot of the second half, and ranges exclude their end, so an odd count puts
    // the middle column in the first half: n = 5 gives h = 4, slots 1..3 and 4..5.
    const std::int32_t h = n / 2 + (n % 2) + 1;
    const std::int32_t first = MaxIntVector(peaks, 1, h);
    const std::int32_t second = MaxIntVector(peaks, h, n + 1);
    FreeIntVector(peaks);
    return static_cast<std::int32_t>((static_cast<std::int64_t>(first) + second) >> 1);
}

// Halving before adding keeps the sum inside int32 but drops each low bit: 3 and 5 give 1 + 2 = 3,
// not 4.
IntMatrixD* SumIntMatQn1(const IntMatrixD* a, const IntMatrixD* b) {
    return ElementWise(a, b, [](std::int32_t x, std::int32_t y) { return (y >> 1) + (x >> 1); });
}

IntMatrixD* DiffIntMat(const IntMatrixD* a, const IntMatrixD* b) {
    return ElementWise(a, b, [](std::int32_t x, std::int32_t y) {
        const std::int64_t d = static_cast<std::int64_t>(x) - y;
        return static_cast<std::int32_t>(d < 0 ? -d : d);
    });
}

void IntMatProduct_SP(const IntMatrixD* a, const IntMatrixD* b, std::int32_t qa, std::int32_t qc, IntMatrixD* c) {
    if (c == nullptr || a->cols != b->rows || c->rows != a->rows || c->cols != b->cols) {
        return;
    }
    // Two factors with qa fraction bits give a product with 2 * qa, and the shift brings it to qc:
    // with qa 15 and qc 10, 32768 * 32768 >> 20 is 1024, which is one in Q10. A negative shift
    // moves left instead.
    const std::int32_t shift = 2 * qa - qc;
    for (std::int32_t i = 0; i < a->rows; ++i) {
        for (std::int32_t j = 0; j < b->cols; ++j) {
            std::int64_t sum = 0;
            for (std::int32_t k = 0; k < a->cols; ++k) {
                sum += static_cast<std::int64_t>(a->at(i, k)) * b->at(k, j);
            }
            // c must not share its data with a or b, whose elements are still read for later
            // cells.
            c->at(i, j) = static_cast<std::int32_t>(shift >= 0 ? sum >> shift : sum << -shift);
        }
    }
}

std::int32_t SplitMatrixD(const IntMatrixD* column, IntMatrixD* target, std::int32_t k) {
    if (column->cols != 1 || column->rows != target->rows || k < 0 || k >= target->cols) {
        return 1;
    }
    for (std::int32_t r = 0; r < column->rows; ++r) {
        target->at(r, k) = column->data[r];
    }
    return 0;
}

}  // namespace assess
