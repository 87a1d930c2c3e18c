/*
 * Cuts a recording down to its spoken part, in place, and grades how weak and how noisy it is.
 * Mean absolute levels per frame are scaled so the loudest frame is 32768, which makes the search
 * thresholds relative to the recording's own peak. The search gives a frame span, the frames
 * outside it give the noise level, and trimming comes last because it overwrites the samples.
 */
#include "engines/assessment/frontend/Endpointer.h"

#include "engines/assessment/frontend/SignalLevels.h"

#include <algorithm>
#include <cstdlib>

namespace assess {
namespace {

// Looks back two frames, so callers keep k at 3 or more: frames are 1-based and slot 0 holds no
// level.
bool threeAbove(const std::vector<int32_t>& s, int32_t k, int32_t limit) {
    return s[k] > limit && s[k - 1] > limit && s[k - 2] > limit;
}

}  // namespace

std::vector<int32_t> Endpointer::frameLevels(ConstIntVector x) {
    const int32_t n = IntVectorSize(x);
    // Rounds up to whole frames, at least one: kFrame + 1 samples give 2 frames.
    const int32_t frames = n <= kFrame ? 1 : 1 + (n - kFrame + kFrame - 1) / kFrame;
    std::vector<int32_t> s(static_cast<size_t>(frames) + 1, 0);
    for (int32_t f = 1; f <= frames; ++f) {
        int64_t sum = 0;
        const int32_t first = (f - 1) * kFrame + 1;
        const int32_t last = std::min(n, f * kFrame);
        for (int32_t i = first; i <= last; ++i) sum += std::abs(x[i]);
        // A short last frame is still divided by the full frame length, so it reads quieter than
        // it sounds.
        s[f] = static_cast<int32_t>(sum / kFrame);
    }
    return s;
}

Endpointer::Result Endpointer::endpointingInt(IntVector x, int32_t wordCount) {
    SignalLevels::removeMean(x);
    std::vector<int32_t> s = frameLevels(x);
    const auto frames = static_cast<int32_t>(s.size()) - 1;
    int32_t d = *std::max_element(s.begin() + 1, s.end());
    // A silent recording would otherwise divide by zero below.
    if (d == 0) d = 1;
    int32_t lo = 65536;
    for (int32_t f = 1; f <= frames; ++f) {
        s[f] = static_cast<int32_t>(static_cast<int64_t>(s[f]) * 32768 / d);
        lo = std::min(lo, s[f]);
    }
    Result r;
    // The grade uses the unscaled peak: below 328, about 1% of 32768, is 2, and below 655, about
    // 2%, is 1.
    r.weak = d < 328 ? 2 : d < 655 ? 1 : 0;
    // findSpeech() takes the grade by reference and raises it to 2 when it finds no start or no
    // end.
    Span span = findSpeech(s, lo, wordCount, r.weak);
    const int32_t noise = noiseLevel(s, span, lo);
    r.offset = (span.start - 1) * kFrame;
    trim(x, s, span, noise);
    if (r.weak < 2) r.noise = noise > 10000 ? 2 : noise > 6553 ? 1 : 0;
    return r;
}

Endpointer::Span Endpointer::findSpeech(const std::vector<int32_t>& s, int32_t lo, int32_t wordCount,
                                        int& weak) {
    const auto frames = static_cast<int32_t>(s.size()) - 1;
    Span span{0, 0};
    // Speech starts at the first three frames in a row above 20% of the peak, with ten frames of
    // lead-in: a run from frame 25 gives start 15.
    for (int32_t j = 1; j <= frames - 3 && span.start == 0; ++j)
        if (threeAbove(s, j + 2, 6554)) span.start = std::max(j - 10, 1);
    if (span.start == 0) {
        weak = 2;
        span.start = 2;
    }
    // Searching backwards with a lower limit, 12% of the peak, keeps fading endings. Twenty frames
    // are added, up to the last frame: a run ending at 70 gives 90.
    for (int32_t k = frames; k >= 3 && span.end == 0; --k)
        if (threeAbove(s, k, 3932)) span.end = std::min(k + 20, frames);
    if (span.end == 0) {
        weak = 2;
        span.end = std::min(span.start + 3, frames);
    }
    if (span.end - span.start > 80 && wordCount > 4) span.end = extendLongSentence(s, span, lo);
    // Grade 2, whether from a low peak or a failed search, discards whatever was found and uses a
    // fixed window from frame 2 to at most 8.
    if (weak == 2) {
        span.end = std::min(frames, 8);
        span.start = 2;
    }
    return span;
}

int32_t Endpointer::extendLongSentence(const std::vector<int32_t>& s, Span span, int32_t lo) {
    const auto frames = static_cast<int32_t>(s.size()) - 1;
    int32_t g = lo;
    if (span.start >= 2) {
        int64_t sum = 0;
        for (int32_t f = 1; f < span.start; ++f) sum += s[f];
        // The background is the mean level before the speech, or the lowest level when no frame
        // precedes it.
        g = static_cast<int32_t>(sum / (span.start - 1));
    }
    const int32_t mid = span.start + (span.end - span.start) / 2;
    int32_t h = 0, o = 0;
    for (int32_t f = 1; f <= mid; ++f) h = std::max(h, s[f]);
    for (int32_t f = mid + 1; f <= frames; ++f) o = std::max(o, s[f]);
    // Using the quieter half's peak catches a sentence that fades: peaks of 32768 and 8192 give
    // 983 instead of 3932. Four times the background is the floor, so in a noisy recording the
    // limit can rise and the end move earlier.
    const int32_t t = static_cast<int32_t>((static_cast<int64_t>(std::min(h, o)) * 3932) >> 15);
    const int32_t limit = std::max(t, 4 * g);
    for (int32_t k = frames; k >= 3; --k)
        if (threeAbove(s, k, limit)) return std::min(k + 20, frames);
    return span.end;
}

int32_t Endpointer::noiseLevel(const std::vector<int32_t>& s, Span span, int32_t lo) {
    const auto frames = static_cast<int32_t>(s.size()) - 1;
    int64_t sum = 0;
    int32_t count = 0;
    // Both boundary frames of the span count as background here.
    for (int32_t f = 1; f <= span.start; ++f, ++count) sum += s[f];
    for (int32_t f = span.end; f <= frames; ++f, ++count) sum += s[f];
    return count == 0 ? lo : static_cast<int32_t>(sum / count);
}

void Endpointer::trim(IntVector x, const std::vector<int32_t>& s, Span span, int32_t noise) {
    const int32_t n = IntVectorSize(x);
    const int32_t length = (span.end - span.start + 1) * kFrame;
    // Speech already under way at the first frame: with noise 1000, levels 4000 and 3200 average
    // 3600 and pass the limit of 3000.
    const bool leadingSpeech = span.start == 1 && s.size() > 2 &&
                               static_cast<int64_t>(s[1] + s[2]) / 2 >= 3ll * noise;
    if (leadingSpeech) {
        // The vector needs room for 200 samples past its count. Copying runs backwards because the
        // ranges overlap and the target lies later.
        std::copy_backward(x + 1, x + 1 + n, x + 1 + n + 200);
        std::fill(x + 1, x + 201, 0);
    } else {
        const int32_t offset = (span.start - 1) * kFrame;
        const int32_t last = std::min(n - 1, span.end * kFrame);
        const int32_t moved = std::max(0, last - offset);
        std::copy(x + offset + 1, x + offset + 1 + moved, x + 1);
        // Clears the rest when the span's last frame runs past the samples moved, so old samples
        // do not show up within the new count.
        std::fill(x + 1 + moved, x + 1 + std::max(length, moved), 0);
    }
    x[0] = length;
}

}  // namespace assess
