#pragma once

#include "engines/assessment/numeric/IntMatrixD.h"

namespace assess {

// Working record of the framing step: windows (L samples x W windows) and
// bounds (2 x W: first and last sample of each window, 1-based).
struct IntTimeWinsOutput {
    IntMatrixD* windows;
    IntMatrixD* bounds;
};

// Both matrices zeroed, nullptr (nothing kept) on allocation failure.
IntTimeWinsOutput* CreateIntTimeWinsOutput(std::int32_t length, std::int32_t count);
// Releases bounds, windows and the record; nullptr is ignored.
void FreeIntTimeWinsOutput(IntTimeWinsOutput* output);

}  // namespace assess
