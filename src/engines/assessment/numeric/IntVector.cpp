#include "engines/assessment/numeric/IntVector.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <utility>

#include "engines/assessment/memory/BlockChain.h"

namespace assess {

IntVector CreateIntVector(std::int32_t n) {
    if (n < 0) {
        return nullptr;
    }
    auto* v = static_cast<std::int32_t*>(chain_malloc((static_cast<std::size_t>(n) + 1) * sizeof(std::int32_t)));
    if (v != nullptr) {
        v[0] = n;
    }
    return v;
}

void FreeIntVector(IntVector v) { chain_free(v); }

IntVector CopyIntVector(ConstIntVector v) {
    IntVector copy = CreateIntVector(v[0]);
    if (copy != nullptr) {
        std::memcpy(copy + 1, v + 1, static_cast<std::size_t>(v[0]) * sizeof(std::int32_t));
    }
    return copy;
}

std::pair<std::int32_t, std::int32_t> IntVectorExtremes(ConstIntVector v) {
    std::int32_t low = 0, high = 0;
    for (std::int32_t k = 1; k <= v[0]; ++k) {
        low = std::min(low, v[k]);
        high = std::max(high, v[k]);
    }
    return {low, high};
}

std::int32_t SumIntVector_common(ConstIntVector v) {
    std::uint32_t sum = 0;  // wraps like the 32-bit sum it stands for
    for (std::int32_t k = 1; k <= v[0]; ++k) {
        sum += static_cast<std::uint32_t>(v[k]);
    }
    return static_cast<std::int32_t>(sum);
}

std::int32_t MeanIntVector(ConstIntVector v) {
    return v[0] == 0 ? 0 : SumIntVector_common(v) / v[0];
}

std::int32_t MaxIntVector(ConstIntVector v, std::int32_t from, std::int32_t to) {
    return v[MaxVectorInd(v, from, to)];
}

std::int32_t MaxAbsIntVector(ConstIntVector v, std::int32_t from, std::int32_t to) {
    // Magnitudes as unsigned 32-bit values: |INT32_MIN| is 2^31 and comes back as INT32_MIN.
    auto magnitude = [](std::int32_t x) { return x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x); };
    std::uint32_t best = magnitude(v[from]);
    for (std::int32_t k = from + 1; k < to; ++k) {
        best = std::max(best, magnitude(v[k]));
    }
    return static_cast<std::int32_t>(best);
}

std::int32_t MaxVectorInd(ConstIntVector v, std::int32_t from, std::int32_t to) {
    std::int32_t best = from;
    for (std::int32_t k = from + 1; k < to; ++k) {
        if (v[k] > v[best]) {
            best = k;
        }
    }
    return best;
}

std::int32_t MinIndexVectorInt(ConstIntVector v, std::int32_t from, std::int32_t to) {
    std::int32_t best = from;
    for (std::int32_t k = from + 1; k < to; ++k) {
        if (v[k] < v[best]) {
            best = k;
        }
    }
    return best;
}

namespace {

// True when any of v[k..k+7] is below c (no early exit, so it vectorises).
bool AnyBelow(ConstIntVector v, std::int32_t k, std::int32_t c) {
    bool any = false;
    for (std::int32_t m = 0; m < 8; ++m) {
        any |= v[k + m] < c;
    }
    return any;
}

}  // namespace

std::int32_t* SortIntVector(IntVector v) {
    const std::int32_t n = v[0];
    auto* order = static_cast<std::int32_t*>(chain_malloc(static_cast<std::size_t>(n) * sizeof(std::int32_t)));
    if (order == nullptr) {
        return nullptr;
    }
    for (std::int32_t k = 0; k < n; ++k) {
        order[k] = k + 1;
    }
    // The exchange sort: for each i, every later slot holding a value below
    // slot i's current value is exchanged with it. Runs of eight later slots
    // without such a value are skipped in one test; the exchanges, and so the
    // order of equal values, are those of the plain double loop.
    for (std::int32_t i = 1; i < n; ++i) {
        std::int32_t k = i + 1;
        while (k <= n) {
            while (k + 8 <= n + 1 && !AnyBelow(v, k, v[i])) {
                k += 8;
            }
            for (const std::int32_t end = std::min(k + 8, n + 1); k < end; ++k) {
                if (v[k] < v[i]) {
                    std::swap(v[i], v[k]);
                    std::swap(order[i - 1], order[k - 1]);
                }
            }
        }
    }
    return order;
}

}  // namespace assess
