#include "engines/assessment/frontend/PeriodicityCheck.h"

#include <algorithm>

namespace assess {
namespace {

int64_t isqrt64(int64_t x) {
    if (x <= 0) return 0;
    int64_t r = 0;
    int64_t bit = int64_t{1} << 62;
    while (bit > x) bit >>= 2;
    while (bit != 0) {
        if (x >= r + bit) {
            x -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
        bit >>= 2;
    }
    return x > r ? r + 1 : r;  // rounded to the nearest integer
}

constexpr int32_t kWindow = 256;  // samples of one autocorrelation window, from 120 before its position

// Sample i of the 1-based signal x of n samples lightly smoothed (the ends as they are).
int32_t smoothedAt(ConstIntVector x, int32_t n, int32_t i) {
    return i >= 2 && i <= n - 3 ? (x[i] + (x[i - 1] >> 1) + (x[i + 1] >> 1)) >> 1 : x[i];
}

// A window of samples with its mean, its count of mean crossings and the energy of its first half
// about the mean, which every lag shares.
struct Window {
    const int32_t* p;
    int32_t length;
    int32_t mean;
    int32_t crossings;
    int64_t energy;
};

Window windowOf(const int32_t* p, int32_t length) {
    int64_t sum = 0;
    for (int32_t j = 1; j < length; ++j) sum += p[j];
    const auto m = static_cast<int32_t>(sum / (length - 1));
    int32_t crossings = 0;
    for (int32_t j = 1; j < length; ++j) {
        const int32_t a = p[j - 1] - m, b = p[j] - m;
        if ((a < 0 && 0 <= b) || (a > 0 && 0 >= b)) ++crossings;
    }
    int64_t energy = 0;
    for (int32_t k = 0; k < length / 2; ++k) {
        const int64_t v = p[k] - m;
        energy += (v * v) >> 8;
    }
    return Window{p, length, m, crossings, energy};
}

int32_t correlationAt(const Window& w, int32_t lag) {
    if (w.crossings <= 4) return 0;
    if (w.crossings <= 7) return 52;
    const int32_t* p = w.p;
    const int32_t m = w.mean;
    int64_t A = 0, X = 0;
    for (int32_t k = 0; k < w.length / 2; ++k) {
        const int64_t u = p[lag + k] - m, v = p[k] - m;
        A += (u * u) >> 8;
        X += (v * u) >> 8;
    }
    const int64_t B = w.energy;
    const int64_t product = (A >> 16) * (B >> 16);
    const int64_t root = product > 0 ? isqrt64(product) : 0;
    return static_cast<int32_t>(root > 0 ? X / root : 65537);
}

// The best autocorrelation over the lags after the first dip below zero, of the smoothed window
// starting 120 samples before the position.
int32_t bestAfterDip(ConstIntVector x, int32_t n, int32_t position) {
    int32_t samples[kWindow];
    for (int32_t k = 0; k < kWindow; ++k) samples[k] = smoothedAt(x, n, position - 120 + k);
    const Window window = windowOf(samples, kWindow);
    int32_t low = 256, best = -100;
    for (int32_t lag = 15; lag <= 99; ++lag) {
        const int32_t r = correlationAt(window, lag);
        if (low < 0) best = std::max(best, r);
        low = std::min(low, r);
    }
    return best;
}

}  // namespace

IntVector PeriodicityCheck::IntCalcSubEng(const IntMatrixD& features) {
    IntVector e = CreateIntVector(features.cols);
    if (!e) return nullptr;
    for (int32_t c = 0; c < features.cols; ++c)
        for (int32_t r = 4; r <= 13 && r < features.rows; ++r) e[c + 1] += features.at(r, c);
    return e;
}

int32_t PeriodicityCheck::ComputeAutoCorrelation1(const int32_t* p, int32_t length, int32_t lag) {
    return correlationAt(windowOf(p, length), lag);
}

int32_t PeriodicityCheck::computehighcorr(ConstIntVector x, int32_t a) {
    const int32_t n = IntVectorSize(x);
    int32_t total = 0, counted = 0;
    for (int32_t position : {a, a + 120, a + 240}) {
        if (position - 120 > 0 && position + 136 < n) {
            total += bestAfterDip(x, n, position);
            ++counted;
        } else {
            total += -100;
        }
    }
    return counted == 0 ? 0 : total / counted;
}

int PeriodicityCheck::noiseState(const IntMatrixD& features, ConstIntVector loaded, int32_t offset) {
    const int32_t frames = features.cols;
    if (frames <= 20) return 0;
    IntVector e = IntCalcSubEng(features);
    if (!e) return 0;
    const int32_t split = frames / 2 - frames / 8;
    const int32_t p1 = MaxVectorInd(e, frames / 16 + 1, split);
    const int32_t p2 = MaxVectorInd(e, split + 1, frames - frames / 5 - 1);
    FreeIntVector(e);
    const int32_t c1 = computehighcorr(loaded, p1 * 80 + offset);
    const int32_t c2 = computehighcorr(loaded, p2 * 80 + offset);
    if (c1 < 32768 && c2 < 36044) return 2;
    if (c1 < 35875 && c2 < 39152) return 1;
    return 0;
}

}  // namespace assess
