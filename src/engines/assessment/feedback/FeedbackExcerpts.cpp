/*
 * Cuts the samples of one word out of the reference and the learner recording for playback. The
 * reference is cut by the word's own sample range, while the learner range is found by looking up
 * the word's frames in the alignment path. Both go through the same scaling and padding.
 */
#include "engines/assessment/feedback/FeedbackExcerpts.h"

#include "engines/assessment/files/WaveVectors.h"

#include <algorithm>

namespace assess {

// The binary searches need pathReference in ascending order. Three cells from position 4 on give 4
// + 3 / 2 = 5.
int32_t FeedbackExcerpts::FindIndex(const AlignmentResult& a, int32_t referenceFrame, int32_t fallback) {
    const auto& path = a.pathReference;
    const auto first = std::lower_bound(path.begin(), path.end(), referenceFrame);
    const auto last = std::upper_bound(first, path.end(), referenceFrame);
    if (first == last) return fallback;
    return static_cast<int32_t>((first - path.begin()) + (last - first) / 2);
}

// An empty range still yields the padding, 3000 zero samples; a failed allocation yields an empty
// pool.
SamplePool FeedbackExcerpts::excerpt(ConstIntVector x, int32_t first, int32_t last, int shift) {
    const int32_t n = std::max(0, last - first + 1);
    IntVector v = CreateIntVector(n + 2 * kPadding);
    if (!v) return {};
    for (int32_t i = 0; i < n; ++i)
        v[kPadding + 1 + i] = static_cast<int32_t>((static_cast<int64_t>(x[first + i]) * 38) >> shift);
    SamplePool pool = WaveVectors::TransIntVectorToSPool(v);
    FreeIntVector(v);
    return pool;
}

SamplePool FeedbackExcerpts::reference(ConstIntVector scaled, const MetaWord& word) {
    const int32_t first = std::max(1, word.startSample - 50);
    const int32_t last = std::min(IntVectorSize(scaled), word.endSample + 50);
    return excerpt(scaled, first, last, 5);
}

SamplePool FeedbackExcerpts::learner(ConstIntVector normalised, const AlignmentResult& a, const MetaWord& word) {
    const auto length = static_cast<int32_t>(a.pathLearner.size());
    const int32_t start = FindIndex(a, word.startFrame, 0);
    int32_t end = FindIndex(a, word.endFrame, start);
    // Takes in one more path cell when both ends meet, without running past the path.
    if (end <= start) end = std::min(start + 1, length - 1);
    // Frames start 80 samples apart and span 400: frame 10 alone gives samples 721 to 1120.
    const int32_t first = std::max(1, 80 * a.pathLearner[start] - 79);
    const int32_t last = std::min(IntVectorSize(normalised), 80 * a.pathLearner[end] + 320);
    return excerpt(normalised, first, last, 15);
}

}  // namespace assess
