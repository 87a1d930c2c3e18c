/*
 * Finds the cheapest path through the grid of reference and learner frames, row by row, and then
 * traces it back. Each row computes distances only inside its band, picks the best predecessor per
 * cell and records the move; the row is then lowered by its minimum and pruned before the next one
 * reads it. Only two cost rows exist and they alternate, while the moves are kept for the whole
 * grid. The backtrace follows those moves from the last cell to the first zero mark.
 */
#include "engines/assessment/alignment/DpAligner.h"

#include "engines/assessment/memory/BlockChain.h"
#include "engines/assessment/frontend/FrameColumns.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <limits>
#include <vector>

namespace assess {
namespace {

// Predecessors above this count as unreachable. It lies below kInfinite, so an infinite cell is
// never extended.
constexpr int32_t kReachable = 1677721599;
constexpr int32_t kPruned = 104857600;

// The smallest of b costs, in sixteen running minima, so that the compiler's vector steps do not each
// wait for the one before.
int32_t lowest(const int32_t* row, int32_t b) {
    constexpr int32_t kLanes = 16;
    std::array<int32_t, kLanes> lanes;
    lanes.fill(std::numeric_limits<int32_t>::max());
    int32_t j = 0;
    for (; j + kLanes <= b; j += kLanes)
        for (int32_t k = 0; k < kLanes; ++k) lanes[k] = std::min(lanes[k], row[j + k]);
    int32_t low = std::numeric_limits<int32_t>::max();
    for (const int32_t lane : lanes) low = std::min(low, lane);
    for (; j < b; ++j) low = std::min(low, row[j]);
    return low;
}

// Subtracting one amount from a whole row keeps costs small without changing which path wins, but
// the final costs are relative, not path totals. Costs 500, 700 and kInfinite become 0, 200 and
// kInfinite. A cell more than kPruned above the minimum is dropped.
void normaliseRow(int32_t* row, int32_t b) {
    if (b == 0) return;
    const int32_t low = lowest(row, b);
    if (low >= DpAligner::kInfinite) return;
    for (int32_t j = 0; j < b; ++j) {  // without branches, so that the compiler takes several at once
        const int32_t cost = row[j];
        const auto lowered = static_cast<int32_t>(static_cast<uint32_t>(cost) - static_cast<uint32_t>(low));
        row[j] = cost >= DpAligner::kInfinite ? cost : lowered > kPruned ? DpAligner::kInfinite : lowered;
    }
}

// A cell's cost from its best predecessor's, marking its move when it is reachable.
inline int32_t settle(int32_t from, uint8_t move, int32_t distance, uint8_t& mark) {
    // The mark stays untouched for an unreachable cell, and the backtrace takes 0 as its stop, so
    // the search counts on chain_malloc handing out zeroed bytes.
    if (from > kReachable) return DpAligner::kInfinite;
    mark = move;
    return from + distance;
}

}  // namespace

// Tests |i - j * a / b| <= 0.4 * a with fractions scaled by 32768. For a = 100, b = 200 and i =
// 50, slope is 16384 and band 1310700; the first guess of 20 misses by 20 units and moves to 21,
// and the end settles at 180.
DpAligner::Band DpAligner::bandOf(int32_t a, int32_t b, int32_t i) {
    const int64_t slope = static_cast<int64_t>(a) * 32768 / b;
    const int64_t band = static_cast<int64_t>(a) * 13107;
    const int64_t at = static_cast<int64_t>(i) * 32768;
    const auto inside = [&](int64_t j) { return std::llabs(at - j * slope) <= band; };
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
    // The next row reads this one beyond this band, and the buffer still holds costs from two rows
    // back, so the outside must be set to infinite.
    std::fill(row, row + band.first, kInfinite);
    std::fill(row + band.end, row + b, kInfinite);
    uint8_t* mark = moves + static_cast<size_t>(i) * b;
    int32_t j = band.first;
    if (j == band.end) return;
    if (j == 0) {  // the first learner frame has no left or diagonal predecessor
        // Cells in the first row and first column get move 0, so a path may begin at a later frame
        // of one recording. The frames skipped there still add their cost.
        row[0] = i == 0 ? distance[0] : settle(previous[0], 0, distance[0], mark[0]);
        ++j;
    }
    // Predecessors travel in registers: the byte stores of the marks could alias any row.
    int32_t left = row[j - 1];
    if (i == 0) {
        for (; j < band.end; ++j) row[j] = left = settle(left, 0, distance[j], mark[j]);
        return;
    }
    int32_t diag = previous[j - 1];
    for (; j < band.end; ++j) {
        const int32_t up = previous[j];
        // The diagonal wins ties, since left and up must each be strictly cheaper to replace it.
        int32_t from = left < diag ? left : diag;
        uint8_t move = left < diag ? 1 : 4;
        if (up < from) {
            from = up;
            move = 2;
        }
        row[j] = left = settle(from, move, distance[j], mark[j]);
        diag = up;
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
        // For row 0 this buffer is unset, but searchRow does not read it then.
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
    int32_t length = 1;
    // Counts the cells first so that the arrays can be sized exactly. Both matrices need at least
    // one frame, because the trace starts at cell (a - 1, b - 1).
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
    // Repeats the same walk while filling from the back, which puts the frames in ascending order,
    // numbered from 1. Three diagonal cells give 1, 2, 3 on both sides.
    for (int32_t k = length - 1, i = a - 1, j = b - 1; k >= 0; --k) {
        refFrames[k] = i + 1;
        lrnFrames[k] = j + 1;
        const uint8_t move = s.moves[static_cast<size_t>(i) * b + j];
        if (move != 1) i -= move == 0 ? 0 : 1;
        if (move != 2) j -= move == 0 ? 0 : 1;
    }
    chain_free(s.moves);
    *result = IntDpResult{s.cost, refFrames, lrnFrames, length};
    // The result now owns the cost matrix and both frame arrays; the caller releases them with
    // FreeIntDpResult.
    return result;
}

}  // namespace assess
