/*
 * Frees the arrays and matrix a path record points to before the record itself, which holds their
 * pointers.
 */
#include "engines/assessment/alignment/IntDpResult.h"

#include "engines/assessment/memory/BlockChain.h"

namespace assess {

void FreeIntDpResult(IntDpResult* result) {
    if (result == nullptr) {
        return;
    }
    chain_free(result->referenceFrames);
    chain_free(result->learnerFrames);
    FreeIntMatrixD(result->cost);
    chain_free(result);
}

}  // namespace assess
