/*
 * Finds the cheapest monotonic path that pairs learner frames with reference frames. The search
 * fills one row per reference frame inside a sloping band, keeping two cost rows but a move mark
 * for the full grid. After each row the costs are shifted and hopeless ones dropped, and then the
 * next row builds on them. The backtrace follows the marks from the last cell and returns the
 * paired frame numbers, counted from 1.
 */
#include "engines/assessment/DpAligner.h"

#include "engines/assessment/BlockChain.h"
#include "engines/assessment/FrameColumns.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace assess {
namespace {

// Highest cost that may still be extended. FrameColumns yields distances of at most 26843545, so
// the sum stays below both kInfinite and the int32 limit.
constexpr int32_t kReachable = 1677721599;
constexpr int32_t kPruned = 104857600;

// Makes the row's lowest cost 0, so costs do not grow with the number of rows: 500 and 700 become
// 0 and 200. Differences survive, so the next row's choices are unaffected except where a cost
// more than kPruned above the best becomes infinite.
void normaliseRow(int32_t* row, int32_t b) {
    // An empty band arrives as b == 0, where min_element would have no element to return.
    if (b == 0) return;
    const int32_t low = *std::min_element(row, row + b);
    if (low >= DpAligner::kInfinite) return;
    for (int32_t j = 0; j < b; ++j) {
        if (row[j] >= DpAligner::kInfinite) continue;
        row[j] -= low;
        if (row[j] > kPruned) row[j] = DpAligner::kInfinite;
    }
}

}  // namespace

// Selects the columns j whose expected row j * a / b lies within about 0.4 * a of row i, in units
// of 1/32768. For a = 100, b = 50, i = 60 the slope is 65536 and the band 1310700; the first guess
// 10 misses by 20 units, so the result is 11 to 50, end excluded. b must not be 0.
DpAligner::Band DpAligner::bandOf(int32_t a, int32_t b, int32_t i) {
    const int64_t slope = static_cast<int64_t>(a) * 32768 / b;
    const int64_t band = static_cast<int64_t>(a) * 13107;
    const int64_t at = static_cast<int64_t>(i) * 32768;
    const auto inside = [&](int64_t j) { return std::llabs(at - j * slope) <= band; };
    // The slope rounds to 0 when b exceeds a * 32768. Dividing by it is avoided, and each column
    // then gets the same answer.
    if (slope == 0) return inside(0) ? Band{0, b} : Band{b, b};
    // The frames inside are one run, since at - j * slope falls with j; both guesses are at or
    // before the run's first frame and its end, and the steps settle them exactly.
    int64_t first = std::clamp<int64_t>((at - band) / slope, 0, b);
    while (first < b && !inside(first)) ++first;
    int64_t end = std::clamp<int64_t>((at + band) / slope + 1, first, b);
    while (end > first && !inside(end - 1)) --end;
    while (end < b && inside(end)) ++end;
    return Band{static_cast<int32_t>(first), static_cast<int32_t>(end)};
}

void DpAligner::searchRow(const RowInput& in, int32_t i, const int32_t* previous, int32_t* row, uint8_t* moves) {
    const int32_t a = in.a, b = in.b;
    const Band band = bandOf(a, b, i);
    int32_t* distance = in.distances->data();
    FrameColumns::distances(in.reference, i, in.learner, band.first, band.end, distance);
    // The row buffer still holds costs from two rows back. Without these fills the next row, whose
    // band may differ, could extend a stale cost.
    std::fill(row, row + band.first, kInfinite);
    std::fill(row + band.end, row + b, kInfinite);
    for (int32_t j = band.first; j < band.end; ++j) {
        row[j] = kInfinite;
        int32_t from = 0;
        uint8_t move = 0;
        if (i == 0 && j == 0) {
            row[j] = distance[j];
            continue;
        }
        // Along the first row and first column the cost accumulates but the mark stays 0, so the
        // backtrace ends at the first such cell it reaches.
        if (i == 0) {
            from = row[j - 1];
        } else if (j == 0) {
            from = previous[j];
        } else {
            const int32_t diag = previous[j - 1], left = row[j - 1], up = previous[j];
            // On a tie the diagonal beats left, and up must be strictly cheaper than both: 100,
            // 100 and 100 give mark 4.
            from = left < diag ? left : diag;
            move = left < diag ? 1 : 4;
            if (up < from) {
                from = up;
                move = 2;
            }
        }
        if (from > kReachable) continue;
        row[j] = from + distance[j];
        moves[static_cast<size_t>(i) * b + j] = move;
    }
}

DpAligner::Search DpAligner::IntDpSearchPrune(const IntMatrixD& reference, const IntMatrixD& learner) {
    const int32_t a = reference.cols, b = learner.cols;
    Search s;
    s.moves = static_cast<uint8_t*>(chain_malloc(static_cast<size_t>(a) * b));
    s.cost = CreateIntMatrixD(2, b);
    if (!s.moves || !s.cost) {
        chain_free(s.moves);
        FreeIntMatrixD(s.cost);
        return Search{};
    }
    const FrameColumns ref(reference), lrn(learner);
    std::vector<int32_t> distances(static_cast<size_t>(b));
    const RowInput in{ref, lrn, a, b, &distances};
    for (int32_t i = 0; i < a; ++i) {
        // The two rows swap roles by parity. For i = 0 the previous row is unset, and searchRow
        // does not read it.
        int32_t* previous = s.cost->data + static_cast<size_t>((i + 1) % 2) * b;
        int32_t* row = s.cost->data + static_cast<size_t>(i % 2) * b;
        searchRow(in, i, previous, row, s.moves);
        const Band band = bandOf(a, b, i);  // outside it every cost is infinite
        normaliseRow(row + band.first, band.end - band.first);
    }
    return s;
}

IntDpResult* DpAligner::IntDp_Prune(const IntMatrixD& reference, const IntMatrixD& learner) {
    const int32_t a = reference.cols, b = learner.cols;
    Search s = IntDpSearchPrune(reference, learner);
    if (!s.moves) return nullptr;
    // A first walk only counts the cells so that the arrays can be sized. Marks 4, 2, 0 from cell
    // (2, 2) visit (1, 1) and (0, 1), giving length 3.
    int32_t length = 1;
    for (int32_t i = a - 1, j = b - 1;; ++length) {
        const uint8_t move = s.moves[static_cast<size_t>(i) * b + j];
        if (move == 0) break;
        if (move != 1) --i;
        if (move != 2) --j;
    }
    auto* result = static_cast<IntDpResult*>(chain_malloc(sizeof(IntDpResult)));
    auto* refFrames = static_cast<int32_t*>(chain_malloc(sizeof(int32_t) * length));
    auto* lrnFrames = static_cast<int32_t*>(chain_malloc(sizeof(int32_t) * length));
    if (!result || !refFrames || !lrnFrames) {
        chain_free(result);
        chain_free(refFrames);
        chain_free(lrnFrames);
        chain_free(s.moves);
        FreeIntMatrixD(s.cost);
        return nullptr;
    }
    // The second walk fills from the back, so frames come out in rising order. The same example
    // gives reference frames 1, 2, 3 and learner frames 2, 2, 3.
    for (int32_t k = length - 1, i = a - 1, j = b - 1; k >= 0; --k) {
        refFrames[k] = i + 1;
        lrnFrames[k] = j + 1;
        const uint8_t move = s.moves[static_cast<size_t>(i) * b + j];
        if (move != 1) i -= move == 0 ? 0 : 1;
        if (move != 2) j -= move == 0 ? 0 : 1;
    }
    // Only the marks are released; the cost rows pass to the result.
    chain_free(s.moves);
    *result = IntDpResult{s.cost, refFrames, lrnFrames, length};
    return result;
}

}  // namespace assess
