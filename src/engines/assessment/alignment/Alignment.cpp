/*
 * Runs the alignment from raw features to per-frame distances. Processed copies of both matrices
 * drive the path search, while the raw learner is what gets warped along the path and compared
 * with the raw reference. The order is fixed: the word spans are refined before warping and
 * comparison read them, and the path is copied out before it is freed. Results gather in the
 * AlignmentResult, and a nonzero status ends the run early.
 */
#include "engines/assessment/alignment/Alignment.h"

#include "engines/assessment/AStatusCode.h"
#include "engines/assessment/files/AnalysisFile.h"
#include "engines/assessment/alignment/BandShiftSearch.h"
#include "engines/assessment/alignment/ChannelOffset.h"
#include "engines/assessment/alignment/DpAligner.h"
#include "engines/assessment/alignment/FeatureProcessing.h"
#include "engines/assessment/alignment/FrameDistance.h"
#include "engines/assessment/alignment/LevelMatcher.h"
#include "engines/assessment/numeric/MatrixOps.h"
#include "engines/assessment/alignment/SpanRefiner.h"
#include "engines/assessment/frontend/SpectralChange.h"
#include "engines/assessment/alignment/Warper.h"

#include <algorithm>

namespace assess {

int16_t Alignment::run(const Input& in, AlignmentResult& out) {
    const int16_t status = align(in, out);
    if (status == 0) out.analysis = AnalysisFile::read(in.referencePath, in.meta.phoneCount);
    return status;
}

int16_t Alignment::align(const Input& in, AlignmentResult& out) {
    IntMatrixD* fr = FeatureProcessing::IntFeatureProcess(in.reference, 147456);
    IntMatrixD* fl = FeatureProcessing::IntFeatureProcess(in.learner, 147456);
    IntMatrixD* shifted = fr && fl ? FeatureProcessing::bandShiftedCopy(*fr, *fl) : nullptr;
    if (!shifted) return kAStatusAllocation;
    // Takes the learner before the band shift, so it must run before fl is freed.
    SpectralChange::log(*fr, *fl);
    IntDpResult* path = DpAligner::IntDp_Prune(*fr, *shifted);
    FreeIntMatrixD(shifted);
    FreeIntMatrixD(fl);
    if (!path) return kAStatusAllocation;
    // A trace that reaches the first frame of either recording covers every frame of one of them,
    // so it has at least as many cells as the shorter one. A shorter path means that the search
    // never reached the last cell.
    if (path->length < std::min(fr->cols, in.learner.cols)) return kAStatusNotFluent;
    out.pathReference.assign(path->referenceFrames, path->referenceFrames + path->length);
    out.pathLearner.assign(path->learnerFrames, path->learnerFrames + path->length);
    SpanRefiner::refine(in.meta, *fr);
    FreeIntMatrixD(fr);
    IntMatrixD* warped = Warper::warp(
        {in.learner, in.reference.cols, *path, in.referenceEnergy, in.learnerEnergy, in.meta}, out);
    FreeIntDpResult(path);
    if (!warped) return kAStatusAllocation;
    const int16_t status = compare(in, *warped, out);
    FreeIntMatrixD(warped);
    return status;
}

// Works in place on the caller's reference matrix, which is left moved by the best band shift and
// rescaled.
int16_t Alignment::compare(const Input& in, IntMatrixD& warped, AlignmentResult& out) {
    IntMatrixD& fr = in.reference;
    LevelMatcher::match(fr, warped, out.referenceLevel, out.learnerLevel);
    const int32_t shift = BandShiftSearch::run(fr, warped, in.mode);
    if (shift < 0) return static_cast<int16_t>(shift);
    out.bandShift = shift;
    // Both matrices drop three bits here and regain them below, so their scales match again: a
    // reference value of 1003 goes to 125, 250 and then 1000. Either branch doubles the reference,
    // and the channel offset is subtracted at that doubled scale.
    MatrixOps::shiftRight(fr, 3);
    MatrixOps::shiftRight(warped, 3);
    if (in.singleWord) {
        MatrixOps::shiftLeft(fr, 1);
    } else {
        // Needs at least one word, as the measured frames run from the first word's start to the
        // last word's end.
        ChannelOffset::apply(fr, warped, in.meta.words[0].startFrame,
                             in.meta.words[in.meta.wordCount - 1].endFrame);
    }
    MatrixOps::shiftLeft(fr, 2);
    MatrixOps::shiftLeft(warped, 3);
    IntVector d = Dif_Eval_IntVec(&fr, &warped, in.mode, 1);
    if (!d) return kAStatusFrameDistanceFailed;
    out.distance.assign(static_cast<size_t>(IntVectorSize(d)) + 1, 0);
    for (int32_t f = 1; f <= IntVectorSize(d); ++f) out.distance[f] = d[f] >> 1;
    FreeIntVector(d);
    return 0;
}

}  // namespace assess
