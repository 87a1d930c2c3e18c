/*
 * Trims quiet frames from both ends of phone and word spans, using one mean level per frame of the
 * reference. The spans are changed in place.
 */
#include "engines/assessment/alignment/SpanRefiner.h"

#include "engines/assessment/numeric/MatrixOps.h"

namespace assess {

void SpanRefiner::refineSpan(int32_t& start, int32_t& end, const std::vector<int32_t>& level) {
    const auto frames = static_cast<int32_t>(level.size()) - 1;
    for (int t = 0; t < 3 && start <= end - 2 && level[MatrixOps::clampFrame(start, frames)] <= kQuiet; ++t)
        ++start;
    for (int t = 0; t < 3 && end - 2 >= start && level[MatrixOps::clampFrame(end, frames)] <= kQuiet; ++t)
        --end;
}

void SpanRefiner::refine(MetaResult& meta, const IntMatrixD& processedReference) {
    const std::vector<int32_t> level = MatrixOps::frameMeans(processedReference);
    for (int32_t p = 0; p < meta.phoneCount; ++p) refineSpan(meta.phones[p].startFrame, meta.phones[p].endFrame, level);
    for (int32_t w = 0; w < meta.wordCount; ++w) refineSpan(meta.words[w].startFrame, meta.words[w].endFrame, level);
}

}  // namespace assess
