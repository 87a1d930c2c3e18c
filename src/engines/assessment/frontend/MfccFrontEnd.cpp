#include "engines/assessment/frontend/MfccFrontEnd.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>

#include "engines/assessment/memory/BlockChain.h"
#include "engines/CpuFeatures.h"
#include "engines/assessment/numeric/FixFFT.h"
#include "engines/assessment/numeric/FixedPoint.h"
#include "engines/assessment/frontend/MfccTables.h"

namespace assess {

namespace {

constexpr std::int32_t kFrameLength = 200;
constexpr std::int32_t kFrameShift = 80;
constexpr std::int32_t kFilterCount = 20;
constexpr std::int32_t kFftSize = 256;
constexpr std::int32_t kBins = 128;
constexpr std::int32_t kLevelQ15 = 327680;   // 10.0
constexpr std::int32_t kTopQ15 = 655360;     // 20.0
constexpr std::int32_t kBottomQ15 = 3277;    // 0.1
constexpr std::int32_t kMaxEnvelope = 256;   // SpenvInt handles up to this many values

std::int32_t Wrap32(std::int64_t x) { return static_cast<std::int32_t>(static_cast<std::uint32_t>(x)); }

// Magnitudes in Q15 of bins 0..127 from their powers in Q(2q), q = 7 - shift:
// the floor roots in Qq, shifted to Q15. The power re^2 + im^2 (up to 2^31,
// when both are -32768) is exact in double, so its correctly rounded root,
// truncated, is the floor root whatever the lane width.
PARLORA_ALWAYS_INLINE void BinMagnitudes(const std::int16_t* re, const std::int16_t* im, std::int32_t shift,
                                         std::int32_t* magnitudes) {
    for (std::int32_t k = 0; k < kBins; ++k) {
        const double power = static_cast<double>(re[k]) * re[k] + static_cast<double>(im[k]) * im[k];
        const auto root = static_cast<std::uint32_t>(static_cast<std::int32_t>(std::sqrt(power)));
        magnitudes[k] = static_cast<std::int32_t>(root << (8 + shift));
    }
}


// The right shift that brings the largest magnitude (MaxAbsIntVector) of
// values[0..n) below 32768. The largest magnitude has the highest bit of all
// magnitudes together; one of 2^31 (from INT32_MIN) reads as negative and
// needs no shift.
std::int32_t Int16Shift(const std::int32_t* values, std::int32_t n) {
    std::uint32_t bits = 0;
    for (std::int32_t k = 0; k < n; ++k) {
        const auto x = static_cast<std::uint32_t>(values[k]);
        const std::uint32_t sign = 0u - (x >> 31);
        bits |= (x ^ sign) - sign;
    }
    if ((bits >> 31) != 0) {
        return 0;
    }
    return std::max(0, static_cast<std::int32_t>(std::bit_width(bits)) - 15);
}

// (x * weight) >> 15 in 64 bits, kept in 32, for a window weight 0 .. 32768:
// with x = 65536 hi + lo (lo 0 .. 65535) that is 2 hi weight + (lo weight) >> 15,
// all in 32-bit arithmetic.
inline std::int32_t Windowed(std::int32_t x, std::int32_t weight) {
    const auto w = static_cast<std::uint32_t>(weight);
    const auto hi = static_cast<std::uint32_t>(x >> 16);
    const std::uint32_t lo = static_cast<std::uint32_t>(x) & 0xFFFFu;
    return static_cast<std::int32_t>(2u * hi * w + ((lo * w) >> 15));
}

inline std::int32_t Larger(std::int32_t a, std::int32_t b) { return a > b ? a : b; }

// (a + b) >> 1 as if summed in 64 bits.
inline std::int32_t HalfSum(std::int32_t a, std::int32_t b) { return (a >> 1) + (b >> 1) + (a & b & 1); }

// (numerator << 30) / denominator >> 15 in 64 bits: a Q15 slope weight; 0 for a zero denominator.
std::int32_t SlopeWeight(std::int64_t numerator, std::int64_t denominator) {
    return denominator == 0 ? 0 : static_cast<std::int32_t>(((numerator << 30) / denominator) >> 15);
}

// The working blocks of one front-end run; released together.
// Peak-hold envelope of n (at most 256) magnitudes, three quarters of the held value (SpenvInt).
PARLORA_ALWAYS_INLINE void Envelope(ConstIntVector magnitudes, IntVector envelope) {
    const std::int32_t n = std::min(magnitudes[0], kMaxEnvelope);
    envelope[0] = n;
    if (n < 1) {
        return;
    }
    std::int32_t padded[kMaxEnvelope + 9];
    std::int32_t held[kMaxEnvelope + 2];
    for (std::int32_t i = 1; i <= 4; ++i) {
        padded[i] = magnitudes[1];
        padded[n + 4 + i] = magnitudes[n];
    }
    std::copy(magnitudes + 1, magnitudes + n + 1, padded + 5);
    // pairs[i] = larger of padded[i] and padded[i + 1]: each four-wide peak is two pairs.
    std::int32_t pairs[kMaxEnvelope + 8];
    for (std::int32_t i = 1; i <= n + 7; ++i) {
        pairs[i] = Larger(padded[i], padded[i + 1]);
    }
    for (std::int32_t i = 5; i <= n + 4; ++i) {
        const std::int32_t before = Larger(pairs[i - 4], pairs[i - 2]);
        const std::int32_t after = Larger(pairs[i + 1], pairs[i + 3]);
        held[i - 4] = Larger(padded[i], HalfSum(before, after));
    }
    envelope[1] = held[1];
    envelope[n] = held[n];
    for (std::int32_t i = 2; i < n; ++i) {
        envelope[i] = Larger(held[i], HalfSum(held[i - 1], held[i + 1]));
    }
    for (std::int32_t i = 1; i <= n; ++i) {
        envelope[i] -= envelope[i] >> 2;
    }
}

// The envelope of a 256-sample frame's magnitude spectrum (ApplyFBankFFTInt).
PARLORA_ALWAYS_INLINE void FrameEnvelope(ConstIntVector frame, IntVector envelope) {
    const std::int32_t shift = Int16Shift(frame + 1, kFftSize);
    std::int16_t re[kFftSize];
    std::int16_t im[kFftSize];
    FixFFTReal(frame + 1, shift, re, im);
    std::int32_t magnitudes[kBins + 1];
    magnitudes[0] = kBins;
    BinMagnitudes(re, im, shift, magnitudes + 1);
    Envelope(magnitudes, envelope);
}

// FrameBandEnergies.
PARLORA_ALWAYS_INLINE void BandEnergies(ConstIntVector frame, const IntMatrixD* filterbank, IntMatrixD* bands,
                                        std::int32_t column, IntVector envelope) {
    FrameEnvelope(frame, envelope);
    const bool supported = filterbank->rows == kFilterCount;
    for (std::int32_t p = 0; p < filterbank->rows; ++p) {
        const std::int32_t first = supported ? kFilterFirst[p] - 1 : 0;
        const std::int32_t last = supported ? kFilterLast[p] - 1 : kBins - 1;
        const std::int32_t* weights = filterbank->data + static_cast<std::size_t>(p) * filterbank->cols;
        std::int64_t sum = 0;
        for (std::int32_t j = first; j <= last; ++j) {
            sum += std::int64_t{weights[j]} * envelope[j + 1];
        }
        bands->at(p, column) = static_cast<std::int32_t>(sum >> 20);
    }
}

#if defined(PARLORA_AVX2_AT_RUN_TIME)
PARLORA_AVX2_TARGET void FrameEnvelopeAvx2(ConstIntVector frame, IntVector envelope) { FrameEnvelope(frame, envelope); }
PARLORA_AVX2_TARGET void BandEnergiesAvx2(ConstIntVector frame, const IntMatrixD* filterbank, IntMatrixD* bands,
                                          std::int32_t column, IntVector envelope) {
    BandEnergies(frame, filterbank, bands, column, envelope);
}
#endif

struct FrontEndWork {
    IntMatrixD* filterbank = nullptr;
    IntVector frame = nullptr;  // slots 1..200 the frame, the rest stays zero
    IntVector envelope = nullptr;

    bool make() {
        filterbank = InitFBankInt(kFrameLength, kFilterCount, 8000);
        frame = CreateIntVector(kFftSize);
        envelope = CreateIntVector(kBins);
        return filterbank && frame && envelope;
    }
    void release() {
        FreeIntVector(envelope);
        FreeIntVector(frame);
        FreeIntMatrixD(filterbank);
    }
};

IntMfccOutput* CreateOutput(std::int32_t frames) {
    auto* out = static_cast<IntMfccOutput*>(chain_malloc(sizeof(IntMfccOutput)));
    if (out == nullptr) {
        return nullptr;
    }
    out->bandEnergies = CreateIntMatrixD(kFilterCount, frames);
    out->frameEnergies = CreateIntMatrixD(1, frames);
    out->perFrame = CreateIntVector(frames);
    if (!out->bandEnergies || !out->frameEnergies || !out->perFrame) {
        FreeIntMfccOutput(out);
        return nullptr;
    }
    return out;
}

// Frame energy, window and band energies of frame f: ApplyWinsInt and
// ApplyFBankInt_SP on the single window TimeWinsInt_SP cuts from the frame's
// 200 samples, worked on in place in the zero-padded frame.
void AnalyseFrame(ConstIntVector samples, std::int32_t f, std::int32_t windowFlag, FrontEndWork& work,
                  IntMfccOutput* out) {
    const std::int32_t* first = samples + 1 + f * kFrameShift;
    std::int32_t* frame = work.frame + 1;
    // Squares as products of 32-bit magnitudes, summed in unsigned 64 bits
    // (the same bits as the signed sum): the form the compiler vectorises.
    std::uint64_t energy = 0;
    for (std::int32_t i = 0; i < kFrameLength; ++i) {
        const std::int32_t x = first[i];
        const std::uint32_t magnitude = x < 0 ? 0u - static_cast<std::uint32_t>(x) : static_cast<std::uint32_t>(x);
        frame[i] = x;
        energy += std::uint64_t{magnitude} * magnitude;
    }
    out->frameEnergies->data[f] = static_cast<std::int32_t>(static_cast<std::int64_t>(energy) >> 30);
    IntMatrixD window{kFrameLength, 1, work.frame + 1};
    ApplyWinsInt(&window, windowFlag);
    FrameBandEnergies(work.frame, work.filterbank, out->bandEnergies, f, work.envelope);
}

// The first `rows` rows of m, sharing its data.
IntMatrixD TopRows(const IntMatrixD* m, std::int32_t rows) { return IntMatrixD{rows, m->cols, m->data}; }

// Natural logs (Q15) of the band energies plus a per-band floor, into logs.
bool LogBands(const IntMatrixD* bands, IntMatrixD* logs) {
    IntVector peaks = IntMatMaxRow(bands);
    if (peaks == nullptr) {
        return false;
    }
    const std::int32_t mean = MeanIntVector(peaks);
    for (std::int32_t p = 0; p < bands->rows; ++p) {
        const std::int32_t peak = peaks[p + 1];
        const std::int32_t floor = (std::abs(std::abs(peak) - 1024) < 10 ? mean : peak) / 1000000;
        for (std::int32_t f = 0; f < bands->cols; ++f) {
            logs->at(p, f) = FixLog(Wrap32(std::int64_t{bands->at(p, f)} + floor), 10);
        }
    }
    FreeIntVector(peaks);
    return true;
}

// Every element + level - (mean of the two half-peaks of the first `rows`
// rows' column maxima), limited to [low, high].
bool Level(IntMatrixD* m, std::int32_t rows, std::int32_t level, std::int32_t low, std::int32_t high) {
    const IntMatrixD top = TopRows(m, rows);
    const std::int32_t peak = top.cols >= 1 ? CalcIntMatrixDMM(&top) : 0;
    if (chain_error()) {
        return false;
    }
    for (std::size_t i = 0; i < m->count(); ++i) {
        m->data[i] = std::clamp(Wrap32(std::int64_t{m->data[i]} + level - peak), low, high);
    }
    return true;
}

// Mean of rows [first, last] of column c, the sum in 32 bits.
std::int32_t RowRangeMean(const IntMatrixD* m, std::int32_t c, std::int32_t first, std::int32_t last) {
    std::uint32_t sum = 0;
    for (std::int32_t r = first; r <= last; ++r) {
        sum += static_cast<std::uint32_t>(m->at(r, c));
    }
    return static_cast<std::int32_t>(sum) / (last - first + 1);
}

// Slot contents for ReplayExchangeSort: a value below or above the
// threshold T, or (0 and up) the frame of a value equal to T.
constexpr std::int32_t kBelowThreshold = -1;
constexpr std::int32_t kAboveThreshold = -2;

// Moves the values equal to T where the exchange sort (SortIntVector) leaves
// them. Its pass i moves the first smallest value of slots i.. to slot i along
// the chain of strict record lows from slot i, each chain member moving to
// the next member's slot. A value T is in that chain only as the first value
// not above T, and then moves to the first value below T after it; the values
// above T never change which slots hold values below, equal to or above T.
// Once no value below T is left, the passes keep the order of the Ts. So the
// passes over the `below` smallest values are replayed on these three kinds
// alone, in linear time.
void ReplayExchangeSort(std::int32_t* slots, std::int32_t below) {
    // The first slot after the current one holding a value below T, and the
    // first holding one not above T: both only move forward.
    std::int32_t nextBelow = 0;
    std::int32_t nextNotAbove = 0;
    for (std::int32_t i = 0; i < below; ++i) {
        if (slots[i] == kBelowThreshold) {
            continue;
        }
        nextBelow = std::max(nextBelow, i + 1);
        while (slots[nextBelow] != kBelowThreshold) {
            ++nextBelow;
        }
        std::int32_t moved = i;
        if (slots[i] == kAboveThreshold) {
            nextNotAbove = std::max(nextNotAbove, i + 1);
            while (slots[nextNotAbove] == kAboveThreshold) {
                ++nextNotAbove;
            }
            moved = nextNotAbove;
        }
        slots[nextBelow] = slots[moved];
        slots[moved] = kAboveThreshold;  // the chain's value above T (or slot i's) took its place
        slots[i] = kBelowThreshold;
    }
}

// The 0-based frames of the `kept` largest sums: the frames at the last
// `kept` positions of SortIntVector's order (the order among them differs).
std::int32_t* LoudestFrames(ConstIntVector sums, std::int32_t kept) {
    const std::int32_t n = sums[0];
    auto* chosen = static_cast<std::int32_t*>(chain_malloc(static_cast<std::size_t>(kept) * sizeof(std::int32_t)));
    IntVector slots = chosen == nullptr ? nullptr : CopyIntVector(sums);
    if (slots == nullptr) {
        chain_free(chosen);
        return nullptr;
    }
    std::nth_element(slots + 1, slots + 1 + (n - kept), slots + 1 + n);
    const std::int32_t threshold = slots[1 + n - kept];
    std::int32_t below = 0;
    std::int32_t g = 0;
    for (std::int32_t f = 0; f < n; ++f) {
        const std::int32_t s = sums[f + 1];
        slots[f + 1] = s < threshold ? kBelowThreshold : s > threshold ? kAboveThreshold : f;
        below += s < threshold ? 1 : 0;
        if (s > threshold) {
            chosen[g++] = f;
        }
    }
    ReplayExchangeSort(slots + 1, below);
    for (std::int32_t position = n; g < kept; --position) {
        if (slots[position] >= 0) {
            chosen[g++] = slots[position];
        }
    }
    FreeIntVector(slots);
    return chosen;
}

// Removes the spectral tilt fitted on the loudest frames (about 44 % of them).
bool RemoveTilt(IntMatrixD* c) {
    const std::int32_t frames = c->cols;
    const std::int32_t excluded = ((frames * 10 * 1024) / 18 + 512) >> 10;
    const std::int32_t kept = frames - excluded + 1;
    IntVector sums = SumIntMatCol(c);
    std::int32_t* loudest = sums == nullptr ? nullptr : LoudestFrames(sums, kept);
    FreeIntVector(sums);
    if (loudest == nullptr) {
        return false;
    }
    std::uint32_t loSum = 0;
    std::uint32_t hiSum = 0;
    for (std::int32_t g = 0; g < kept; ++g) {
        loSum += static_cast<std::uint32_t>(RowRangeMean(c, loudest[g], 0, 9));
        hiSum += static_cast<std::uint32_t>(RowRangeMean(c, loudest[g], 9, 19));
    }
    chain_free(loudest);
    const std::int32_t h = static_cast<std::int32_t>(loSum) / kept;
    const std::int32_t t = static_cast<std::int32_t>(hiSum) / kept;
    const std::int32_t slope = ((t - h) / 20) * 2;
    const std::int32_t intercept = h + h / 2 - t / 2;
    for (std::int32_t p = 0; p < c->rows; ++p) {
        for (std::int32_t f = 0; f < frames; ++f) {
            c->at(p, f) = Wrap32(std::int64_t{c->at(p, f)} - std::int64_t{p + 1} * slope - intercept);
        }
    }
    return true;
}

}  // namespace

IntMatrixD* LogMelNormaliseInt(const IntMatrixD* bands, std::int32_t weightingType) {
    if (bands->rows != kFilterCount || bands->cols < 1) {
        return nullptr;
    }
    IntMatrixD* features = CreateIntMatrixD(bands->rows, bands->cols);
    if (features == nullptr || !LogBands(bands, features)) {
        FreeIntMatrixD(features);
        return nullptr;
    }
    ChannelWeightInt(features, weightingType, 15);
    if (!Level(features, features->rows, kLevelQ15, 0, INT32_MAX) || !RemoveTilt(features) ||
        !Level(features, std::min(features->rows, 15), kTopQ15, kBottomQ15, kTopQ15)) {
        FreeIntMatrixD(features);
        return nullptr;
    }
    return features;
}

std::int32_t MfccFrameCount(std::int32_t sampleCount) { return (sampleCount - 120) / kFrameShift; }

IntMfccOutput* MFCCInt_SP(ConstIntVector samples, std::int32_t /*sampleRate*/, std::int32_t frameLength,
                          std::int32_t frameShift, std::int32_t, std::int32_t, std::int32_t filterCount,
                          std::int32_t, std::int32_t windowFlag, std::int32_t, std::int32_t weightingType) {
    if (frameLength != kFrameLength || frameShift != kFrameShift || filterCount != kFilterCount ||
        samples[0] < kFrameLength) {
        return nullptr;
    }
    const std::int32_t frames = MfccFrameCount(samples[0]);
    FrontEndWork work;
    IntMfccOutput* out = work.make() ? CreateOutput(frames) : nullptr;
    if (out != nullptr) {
        for (std::int32_t f = 0; f < frames; ++f) {
            AnalyseFrame(samples, f, windowFlag, work, out);
        }
        out->features = LogMelNormaliseInt(out->bandEnergies, weightingType);
        if (out->features == nullptr) {
            FreeIntMfccOutput(out);
            out = nullptr;
        }
    }
    work.release();
    return out;
}

IntMatrixD* InitFBankInt(std::int32_t /*frameLength*/, std::int32_t filterCount, std::int32_t /*sampleRate*/) {
    if (filterCount < 1 || filterCount > 30) {
        return nullptr;
    }
    IntMatrixD* bank = CreateIntMatrixD(filterCount, kBins);
    if (bank == nullptr) {
        return nullptr;
    }
    const std::int32_t top = MelFreq[kBins];
    std::int32_t centres[30];
    for (std::int32_t i = 0; i < filterCount; ++i) {
        centres[i] = top * (i + 1) / (filterCount + 1);
    }
    for (std::int32_t k = 1; k < kBins; ++k) {
        const std::int32_t mel = Frq2MelInt(k);
        const std::int32_t t = IndFindTopBelowFInt(centres, filterCount, mel);
        if (t < 0) {
            bank->at(0, k) = SlopeWeight(mel, centres[0]);
        } else if (t == filterCount - 1) {
            bank->at(t, k) = SlopeWeight(top - mel, top - centres[t]);
        } else {
            bank->at(t, k) = SlopeWeight(centres[t + 1] - mel, centres[t + 1] - centres[t]);
            bank->at(t + 1, k) = 32768 - bank->at(t, k);
        }
    }
    return bank;
}

std::int32_t Frq2MelInt(std::int32_t k) { return MelFreq[k]; }

std::int32_t IndFindTopBelowFInt(const std::int32_t* values, std::int32_t count, std::int32_t x) {
    std::int32_t n = 0;
    while (n < count && values[n] <= x) {
        ++n;
    }
    return n - 1;
}

std::int32_t TimeWinsCount(std::int32_t sampleCount, std::int32_t length, std::int32_t shift, std::int32_t extra) {
    return (sampleCount - length) / shift + 1 + (extra != 0 ? 1 : 0);
}

void TimeWinsInt_SP(const IntMatrixD* buffer, std::int32_t length, std::int32_t shift, std::int32_t extra,
                    IntTimeWinsOutput* out, std::int32_t* scratch) {
    const auto n = static_cast<std::int32_t>(buffer->count());
    const std::int32_t count = TimeWinsCount(n, length, shift, extra);
    const std::int32_t span = length + (count - 1) * shift;
    const std::int32_t copied = std::min(span, n);
    std::memcpy(scratch, buffer->data, static_cast<std::size_t>(copied) * sizeof(std::int32_t));
    std::fill(scratch + copied, scratch + span, 0);
    for (std::int32_t w = 0; w < count; ++w) {
        for (std::int32_t i = 0; i < length; ++i) {
            out->windows->at(i, w) = scratch[w * shift + i];
        }
        out->bounds->at(0, w) = w * shift + 1;
        out->bounds->at(1, w) = length + w * shift;
    }
}

const std::int32_t* HammingInt(std::int32_t length) {
    if (length == 1200) {
        return Hamming1200;
    }
    return length == 400 ? Hamming400 : Hamming200;
}

void ApplyWinsInt(IntMatrixD* windows, std::int32_t flag) {
    if (flag == 0) {
        return;
    }
    const std::int32_t* table = HammingInt(windows->rows);
    if (windows->cols == 1) {  // one window: a contiguous run the compiler vectorises
        std::int32_t* x = windows->data;
        const std::int32_t rows = windows->rows;
        for (std::int32_t i = 0; i < rows; ++i) {
            x[i] = Windowed(x[i], table[i]);
        }
        return;
    }
    const auto stride = static_cast<std::size_t>(windows->cols);
    for (std::int32_t w = 0; w < windows->cols; ++w) {
        std::int32_t* x = windows->data + w;
        for (std::int32_t i = 0; i < windows->rows; ++i, x += stride) {
            *x = Windowed(*x, table[i]);
        }
    }
}

void ApplyFBankFFTInt(ConstIntVector frame, IntVector envelope) {
#if defined(PARLORA_AVX2_AT_RUN_TIME)
    if (engines::hasAvx2()) {
        FrameEnvelopeAvx2(frame, envelope);
        return;
    }
#endif
    FrameEnvelope(frame, envelope);
}

void SpenvInt(ConstIntVector magnitudes, IntVector envelope) { Envelope(magnitudes, envelope); }

void FrameBandEnergies(ConstIntVector frame, const IntMatrixD* filterbank, IntMatrixD* bands, std::int32_t column,
                       IntVector envelope) {
#if defined(PARLORA_AVX2_AT_RUN_TIME)
    if (engines::hasAvx2()) {
        BandEnergiesAvx2(frame, filterbank, bands, column, envelope);
        return;
    }
#endif
    BandEnergies(frame, filterbank, bands, column, envelope);
}

void FrameBandEnergiesPortable(ConstIntVector frame, const IntMatrixD* filterbank, IntMatrixD* bands,
                               std::int32_t column, IntVector envelope) {
    BandEnergies(frame, filterbank, bands, column, envelope);
}

void ApplyFBankInt_SP(const IntMatrixD* windows, const IntMatrixD* filterbank, IntMatrixD* bands,
                      std::int32_t firstColumn, IntVector frame, IntVector envelope) {
    const std::int32_t length = windows->rows;
    const std::int32_t from = length > kFftSize ? std::max(0, (length - kFftSize) / 2 - 1) : 0;
    const std::int32_t used = std::min(length, kFftSize);
    const auto stride = static_cast<std::size_t>(windows->cols);
    for (std::int32_t w = 0; w < windows->cols; ++w) {
        const std::int32_t* x = windows->data + from * stride + w;
        for (std::int32_t i = 0; i < used; ++i, x += stride) {
            frame[i + 1] = *x;
        }
        std::fill(frame + 1 + used, frame + 1 + kFftSize, 0);
        FrameBandEnergies(frame, filterbank, bands, firstColumn + w, envelope);
    }
}

void ChannelWeightInt(IntMatrixD* features, std::int32_t type, std::int32_t q) {
    struct Offset {
        std::int32_t row;
        std::int32_t tenths;
    };
    static constexpr Offset kType1[] = {{16, 7}, {17, 9}, {18, 12}, {19, 15}};
    static constexpr Offset kType3[] = {{17, -5}, {18, -9}, {19, -5}};
    static constexpr Offset kType4[] = {{0, 17}, {1, 11}, {2, 5}, {4, -2}, {5, -2}, {19, 1}};
    const Offset* offsets = type == 1 ? kType1 : type == 3 ? kType3 : type == 4 ? kType4 : nullptr;
    const std::size_t count = type == 1 ? std::size(kType1) : type == 3 ? std::size(kType3) : type == 4 ? std::size(kType4) : 0;
    const std::int64_t unit = TellQMax(q);
    for (std::size_t k = 0; k < count; ++k) {
        if (offsets[k].row >= features->rows) {
            continue;
        }
        const auto add = static_cast<std::int32_t>(unit * offsets[k].tenths / 10);
        for (std::int32_t f = 0; f < features->cols; ++f) {
            features->at(offsets[k].row, f) += add;
        }
    }
}

IntMatrixD* PrintIntMatrxD(IntMatrixD* m) { return m; }

}  // namespace assess
