/*
 * Builds and releases the record of windows and their bounds, with one release path serving both
 * normal teardown and a half-built record.
 */
#include "engines/assessment/frontend/IntTimeWinsOutput.h"

#include "engines/assessment/memory/BlockChain.h"

namespace assess {

IntTimeWinsOutput* CreateIntTimeWinsOutput(std::int32_t length, std::int32_t count) {
    auto* output = static_cast<IntTimeWinsOutput*>(chain_malloc(sizeof(IntTimeWinsOutput)));
    if (output == nullptr) {
        return nullptr;
    }
    output->windows = CreateIntMatrixD(length, count);
    // A failed windows allocation sets bounds to null too, so the single check below catches
    // either failure and the release reads no unset pointer.
    output->bounds = output->windows == nullptr ? nullptr : CreateIntMatrixD(2, count);
    if (output->bounds == nullptr) {
        FreeIntTimeWinsOutput(output);
        return nullptr;
    }
    return output;
}

void FreeIntTimeWinsOutput(IntTimeWinsOutput* output) {
    if (output == nullptr) {
        return;
    }
    FreeIntMatrixD(output->bounds);
    FreeIntMatrixD(output->windows);
    chain_free(output);
}

}  // namespace assess
