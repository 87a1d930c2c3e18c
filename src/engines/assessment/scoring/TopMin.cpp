/*
 * Condenses a list of non-negative values into one summary and maps a distance to a Q10 score.
 * IntTopMin takes a trimmed mean of the sorted values and, for longer lists, the highest moving
 * means of the unsorted ones; the peaks, when present, replace or raise the trimmed mean.
 * IntCalcScore is independent of it and holds the two score lines.
 */
#include "engines/assessment/scoring/TopMin.h"
#include "engines/EngineConsole.h"

#include <algorithm>
#include <cstdio>
#include <numeric>

namespace assess {
namespace {

int32_t mean(const std::vector<int32_t>& x, size_t from, size_t to) {
    int64_t sum = 0;
    for (size_t i = from; i < to; ++i) sum += x[i];
    return to > from ? static_cast<int32_t>(sum / static_cast<int64_t>(to - from)) : 0;
}

}  // namespace

int32_t TopMin::IntSegmentAve(int32_t w, const std::vector<int32_t>& values) {
    std::vector<int32_t> seq(values.begin(), values.begin() + std::min<size_t>(w - 1, values.size()));
    seq.insert(seq.end(), values.begin(), values.end());
    // The reciprocal is rounded down, so a mean can come out one low: ten values of 100 with w =
    // 10 give 99.
    const int64_t weight = (int64_t{1} << 26) / w;
    int64_t best = INT64_MIN;
    for (size_t end = static_cast<size_t>(w); end <= seq.size(); ++end) {
        int64_t sum = 0;
        for (size_t i = end - w; i < end; ++i) sum += seq[i] * weight;
        best = std::max(best, sum >> 26);
    }
    return static_cast<int32_t>(best == INT64_MIN ? 0 : best);
}

std::optional<TopMin::Result> TopMin::IntTopMin(const std::vector<int32_t>& values, int32_t a) {
    const auto n = static_cast<int32_t>(values.size());
    if (n == 0) return std::nullopt;
    if (*std::min_element(values.begin(), values.end()) < 0) {
        engines::console("wrong min  %d", *std::min_element(values.begin(), values.end()));
        for (int32_t i = 1; i < n; ++i) engines::console(" $ %d", values[i]);
        engines::console("\n");
        return std::nullopt;
    }
    const int32_t b = std::max(std::min(3, n), (a * n + 99) / 100);
    std::vector<int32_t> x(values);  // sorted slots 1..n live at x[0..n-1]
    std::sort(x.begin(), x.end());
    // The smallest and the two largest values give way to the mean to damp outliers. Each mean
    // already includes the replacements before it, so the order of these lines affects the result.
    x[0] = mean(x, 0, n);
    x[n - 1] = mean(x, 0, n);
    if (n > 1) x[n - 2] = mean(x, 0, n);
    // For n = 20 and a = 80, b is 16 and e is 4, so slots 4 to 20 are averaged. A window of fewer
    // than four slots is widened to start at slot 1.
    int32_t e = std::max(1, 1 + (((n - b) * 870) >> 10));
    const int32_t last = std::min(n, b + e);
    if (last - e < 3) e = 1;
    Result r;
    r.trimmedMean = mean(x, static_cast<size_t>(e - 1), static_cast<size_t>(last));
    // With a = 80 the short peak needs at least 7 values and the long one at least 13.
    if (n > 500 / a) r.shortPeak = IntSegmentAve(std::min(n - 1, 5), values);
    if (n > 1000 / a) r.longPeak = static_cast<int32_t>((static_cast<int64_t>(IntSegmentAve(10, values)) * 1433) >> 10);
    const int32_t base = r.shortPeak != kNoPeak ? r.shortPeak : r.trimmedMean;
    r.summary = static_cast<int32_t>(static_cast<int64_t>(base) * 1024 / 1843);
    if (r.longPeak != kNoPeak)
        r.summary = std::max(r.summary, static_cast<int32_t>(static_cast<int64_t>(r.longPeak) * 1024 / 1843));
    return r;
}

int32_t TopMin::IntCalcScore(int32_t a, int32_t b, int32_t c) {
    // Both lines round to whole points before returning to Q10. At a = 153 they give 81 and 82, so
    // with b = 0 the score is 82 * 1024; the first, steeper line wins at small distances.
    const int64_t line1 = (102400 - ((static_cast<int64_t>(a) - 82) * 60 * 100 / 22) + 512) >> 10;
    const int64_t line2 = (83968 - (static_cast<int64_t>(a) - 153) * 88 + 512) >> 10;
    const int64_t best = std::max({b + line1 * 1024, b + line2 * 1024, static_cast<int64_t>(c)});
    return static_cast<int32_t>(std::min<int64_t>(best, 102400));
}

}  // namespace assess
