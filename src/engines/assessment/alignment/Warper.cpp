/*
 * Builds a learner matrix with one column per reference frame by averaging the learner columns
 * that the path assigns to it. Along the way it marks learner frames that were repeated, squeezed
 * together or loud against a quiet reference, and finds where the words start and end in the
 * learner recording. Path positions count from 0, frames from 1 and matrix columns from 0, hence
 * the shifts by one.
 */
#include "engines/assessment/alignment/Warper.h"

#include "engines/assessment/numeric/MatrixOps.h"

namespace assess {
namespace {

int32_t energyAt(ConstIntVector e, int32_t frame) {
    return frame >= 1 && frame <= IntVectorSize(e) ? e[frame] : 0;
}

void copyColumn(const IntMatrixD& in, int32_t from, IntMatrixD& out, int32_t to) {
    for (int32_t r = 0; r < in.rows; ++r) out.at(r, to) = in.at(r, from);
}

}  // namespace

// Stores path positions rather than learner frames; learnerFrames[k] gives the frame for a
// position k.
std::vector<std::vector<int32_t>> Warper::matches(const IntDpResult& path, int32_t referenceFrames) {
    std::vector<std::vector<int32_t>> matched(static_cast<size_t>(referenceFrames) + 1);
    for (int32_t k = 0; k < path.length; ++k) matched[path.referenceFrames[k]].push_back(k);
    return matched;
}

// True when no path cell falls on a reference frame clearly outside the words. With a first start
// of 10, a last end of 50 and 3 words, the frames checked are 1 to 8 and 55 onwards.
bool Warper::silenceShortage(const std::vector<std::vector<int32_t>>& matched, const MetaResult& meta) {
    const int32_t firstStart = meta.words[0].startFrame;
    const int32_t lastEnd = meta.words[meta.wordCount - 1].endFrame;
    for (int32_t f = 1; f < static_cast<int32_t>(matched.size()); ++f)
        if ((f + 2 <= firstStart || f > lastEnd + 1 + meta.wordCount) && !matched[f].empty()) return false;
    return true;
}

IntMatrixD* Warper::warp(const Input& in, AlignmentResult& out) {
    const int32_t a = in.referenceFrames, b = in.learner.cols;
    IntMatrixD* warped = CreateIntMatrixD(in.learner.rows, a);
    if (!warped) return nullptr;
    out.held.assign(static_cast<size_t>(a) + 1, 0);
    out.heldCount.assign(static_cast<size_t>(b) + 1, 0);
    out.stretched.assign(static_cast<size_t>(b) + 1, 0);
    out.extra.assign(static_cast<size_t>(b) + 1, 0);
    const auto matched = matches(in.path, a);
    const int32_t firstStart = in.meta.words[0].startFrame;
    const int32_t lastEnd = in.meta.words[in.meta.wordCount - 1].endFrame;
    const int32_t firstPathFrame = in.path.referenceFrames[0];
    // The path has no cells for these leading frames, so they repeat the first learner column.
    for (int32_t f = 1; f < firstPathFrame; ++f) copyColumn(in.learner, 0, *warped, f - 1);
    bool startFound = false, endFound = false;
    int32_t previous = 0;
    for (int32_t f = firstPathFrame; f <= a; ++f) {
        const auto& positions = matched[f];
        const auto m = static_cast<int32_t>(positions.size());
        std::vector<int32_t> columns;
        int64_t positionSum = 0;
        for (int32_t idx = 0; idx < m; ++idx) {
            const int32_t l = in.path.learnerFrames[positions[idx]];
            columns.push_back(l - 1);
            positionSum += positions[idx];
            const int32_t energy = energyAt(in.learnerEnergy, l);
            // A second or later learner frame on the same reference frame means the learner was
            // slower here; low-energy frames are not marked.
            if (idx > 0 && energy > 6553) out.stretched[l] = out.extra[l] = 1;
            if (energy > 9830 && energyAt(in.referenceEnergy, f) < 3277) out.extra[l] = 1;
        }
        // The learner frame at the rounded mean path position stands for f: positions 7 and 8 give
        // (15 + 1) / 2 = 8. Each frame from the first path frame on needs at least one path cell,
        // as m is the divisor.
        const int32_t lf = in.path.learnerFrames[(positionSum + m / 2) / m];
        if (!startFound && f >= firstStart) {
            out.learnerStart = lf;
            startFound = true;
        }
        if (!endFound && f > lastEnd) {
            out.learnerEnd = lf;
            endFound = true;
        }
        // The same representative frame twice in a row means the learner frame is held over
        // several reference frames.
        if (f > firstPathFrame && lf == previous) {
            out.held[f] = 1;
            if (energyAt(in.learnerEnergy, lf) > 6553) ++out.heldCount[lf];
        }
        previous = lf;
        MatrixOps::meanColumns(in.learner, columns, *warped, f - 1);
    }
    // No reference frame follows the last word, so the learner's speech is taken to run to its
    // last frame.
    if (!endFound) out.learnerEnd = b;
    out.silenceShortage = silenceShortage(matched, in.meta);
    if (in.meta.wordCount > 3) Intperwordenergy_decap(*warped, in.meta);
    return warped;
}

// Peaks of 900, 700 and 400 give a gap of 200, so the others rise to about 900 and 600. Two words
// tied for the top give a gap of 0 and nothing changes.
void Warper::Intperwordenergy_decap(IntMatrixD& warped, const MetaResult& meta) {
    const std::vector<int32_t> s = MatrixOps::smoothedFrameMeans(warped);
    int32_t loudest = 0, best = INT32_MIN, second = INT32_MIN;
    for (int32_t w = 0; w < meta.wordCount; ++w) {
        const int32_t p = MatrixOps::peak(s, meta.words[w].startFrame, meta.words[w].endFrame, 0);
        if (p > best) {
            second = best;
            best = p;
            loudest = w;
        } else if (p > second) {
            second = p;
        }
    }
    for (int32_t w = 0; w < meta.wordCount; ++w)
        if (w != loudest)
            MatrixOps::addToFrames(warped, meta.words[w].startFrame, meta.words[w].endFrame, best - second);
}

}  // namespace assess
