#pragma once

#include <cstdint>
#include <utility>

namespace assess {

// A counted integer vector: one tracked block of n + 1 int32 slots. Slot 0
// holds the count n, slots 1..n the values; every routine indexes values from 1.
// nullptr stands for "none".
using IntVector = std::int32_t*;
using ConstIntVector = const std::int32_t*;

// n + 1 zeroed slots with slot 0 = n; nullptr when the allocation fails.
IntVector CreateIntVector(std::int32_t n);
inline std::int32_t IntVectorSize(ConstIntVector v) { return v[0]; }
void FreeIntVector(IntVector v);  // nullptr is ignored
IntVector CopyIntVector(ConstIntVector v);

// 32-bit (wrapping) sum of slots 1..n.
std::int32_t SumIntVector_common(ConstIntVector v);
// The sum divided by n, truncating toward zero; 0 when n is 0.
std::int32_t MeanIntVector(ConstIntVector v);
// The smallest and largest of 0 and slots 1..n, in one plain loop the compiler vectorises.
std::pair<std::int32_t, std::int32_t> IntVectorExtremes(ConstIntVector v);

// Range routines: the range is the slots k with from <= k < to, and must hold
// at least one slot; the slot `from` is the starting candidate.
std::int32_t MaxIntVector(ConstIntVector v, std::int32_t from, std::int32_t to);
std::int32_t MaxAbsIntVector(ConstIntVector v, std::int32_t from, std::int32_t to);
// Slot of the first largest value.
std::int32_t MaxVectorInd(ConstIntVector v, std::int32_t from, std::int32_t to);
// Slot of the first smallest value.
std::int32_t MinIndexVectorInt(ConstIntVector v, std::int32_t from, std::int32_t to);

// Sorts v ascending in place (exchange sort) and returns a tracked plain array
// of n int32: for each sorted position, the 1-based slot its value had before
// sorting. nullptr when the array cannot be taken (v is then left unsorted).
std::int32_t* SortIntVector(IntVector v);

}  // namespace assess
