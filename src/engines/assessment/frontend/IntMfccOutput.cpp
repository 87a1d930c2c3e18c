/*
 * Takes apart the record MFCCInt_SP returns: its matrices and vector go first, since their
 * pointers are read from the record itself.
 */
#include "engines/assessment/frontend/IntMfccOutput.h"

#include "engines/assessment/memory/BlockChain.h"

namespace assess {

void FreeIntMfccOutput(IntMfccOutput* output) {
    if (output == nullptr) {
        return;
    }
    FreeIntMatrixD(output->features);
    FreeIntMatrixD(output->bandEnergies);
    FreeIntMatrixD(output->frameEnergies);
    FreeIntVector(output->perFrame);
    chain_free(output);
}

}  // namespace assess
