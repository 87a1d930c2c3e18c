#include "engines/assessment/numeric/FixFFT.h"

#include <cstdint>
#include <utility>

#include "engines/CpuFeatures.h"

namespace assess {

namespace {

std::int32_t ReverseBits(std::int32_t i, std::int32_t bits) {
    std::int32_t e = 0;
    for (std::int32_t b = 0; b < bits; ++b) {
        e = (e << 1) | ((i >> b) & 1);
    }
    return e;
}

void Exchange(std::int16_t* re, std::int16_t* im, std::int32_t a, std::int32_t b) {
    std::swap(re[a], re[b]);
    std::swap(im[a], im[b]);
}

// Twiddles of one stage in butterfly order: entry j is twiddle groups * j.
struct StageTwiddles {
    std::int16_t real[128];
    std::int16_t imag[128];
};

const StageTwiddles* Stages() {
    static const auto stages = [] {
        static StageTwiddles table[8];
        for (std::int32_t stage = 0, half = 1; half < 256; ++stage, half *= 2) {
            const std::int32_t groups = 128 / half;
            for (std::int32_t j = 0; j < half; ++j) {
                table[stage].real[j] = w_real[groups * j];
                table[stage].imag[j] = w_imag[groups * j];
            }
        }
        return table;
    }();
    return stages;
}

// Signed high and unsigned low halves of the 32-bit product of two int16.
inline std::int16_t ProductHigh(std::int16_t a, std::int16_t b) {
    return static_cast<std::int16_t>((std::int32_t{a} * b) >> 16);
}
inline std::uint16_t ProductLow(std::int16_t a, std::int16_t b) {
    // In 32-bit unsigned arithmetic: two uint16 would be promoted to int, whose product overflows.
    return static_cast<std::uint16_t>(std::uint32_t{static_cast<std::uint16_t>(a)} * static_cast<std::uint16_t>(b));
}

// One butterfly of the top (rt, it) and the bottom (ru, iu) with twiddle (wr, wi):
// with t = u w, the tops become bits 16..31 of A + t and the bottoms of A - t,
// A = top * 32768 + 32768, all in wrapping 32-bit arithmetic (those bits depend
// only on the low 32 bits of the 64-bit sums). Everything is done in 16-bit
// halves, which the compiler runs eight butterflies at a time: t as high and
// low halves with the borrow or carry between them, and A as high half
// (top >> 1) + (top & 1) with low half 32768 for an even top, else 0.
PARLORA_ALWAYS_INLINE void Butterfly(std::int16_t& rt, std::int16_t& it, std::int16_t& ru, std::int16_t& iu, std::int16_t wr,
                      std::int16_t wi) {
    const std::int16_t ur = ru;
    const std::int16_t ui = iu;
    const std::uint16_t l1 = ProductLow(ur, wr);
    const std::uint16_t l2 = ProductLow(ui, wi);
    const std::uint16_t l3 = ProductLow(ur, wi);
    const auto trLow = static_cast<std::uint16_t>(l1 - l2);
    const auto tiLow = static_cast<std::uint16_t>(l3 + ProductLow(ui, wr));
    const auto trHigh = static_cast<std::int16_t>(ProductHigh(ur, wr) - ProductHigh(ui, wi) - (l1 < l2 ? 1 : 0));
    const auto tiHigh = static_cast<std::int16_t>(ProductHigh(ur, wi) + ProductHigh(ui, wr) + (tiLow < l3 ? 1 : 0));
    const std::int16_t a = rt;
    const std::int16_t b = it;
    const auto aLow = static_cast<std::uint16_t>(~a << 15);
    const auto bLow = static_cast<std::uint16_t>(~b << 15);
    const auto aHigh = static_cast<std::int16_t>((a >> 1) + (a & 1));
    const auto bHigh = static_cast<std::int16_t>((b >> 1) + (b & 1));
    rt = static_cast<std::int16_t>(aHigh + trHigh + ((aLow & trLow) >> 15));
    it = static_cast<std::int16_t>(bHigh + tiHigh + ((bLow & tiLow) >> 15));
    ru = static_cast<std::int16_t>(aHigh - trHigh - (aLow < trLow ? 1 : 0));
    iu = static_cast<std::int16_t>(bHigh - tiHigh - (bLow < tiLow ? 1 : 0));
}

// Butterflies of n contiguous tops with n contiguous bottoms, one twiddle each.
PARLORA_ALWAYS_INLINE void Run(std::int16_t* __restrict rt, std::int16_t* __restrict it, std::int16_t* __restrict ru,
         std::int16_t* __restrict iu, std::int32_t n, const std::int16_t* wr, const std::int16_t* wi) {
    for (std::int32_t k = 0; k < n; ++k) {
        Butterfly(rt[k], it[k], ru[k], iu[k], wr[k], wi[k]);
    }
}

// Butterflies of 16 contiguous tops with 16 contiguous bottoms, all with one twiddle.
PARLORA_ALWAYS_INLINE void RunOneTwiddle(std::int16_t* __restrict rt, std::int16_t* __restrict it, std::int16_t* __restrict ru,
                   std::int16_t* __restrict iu, std::int16_t wr, std::int16_t wi) {
    for (std::int32_t k = 0; k < 16; ++k) {
        Butterfly(rt[k], it[k], ru[k], iu[k], wr, wi);
    }
}

// The transform sees the 256 values as a 16 x 16 matrix, natural index
// row * 16 + column. The four narrow stages pair values within a row (same
// twiddle for every row), the four wide ones values within a column. The
// narrow stages therefore run on the transposed matrix, so that both kinds
// work on contiguous runs; the arithmetic and its order per value pair are
// those of the plain stage loops.
constexpr std::int32_t kSide = 16;

// Position column * 16 + row of the transposed, bit-reversed input takes
// natural input position source[...]: the bit_rev permutation and the transpose in one.
const std::uint8_t* TransposedSource() {
    static const auto table = [] {
        static std::uint8_t source[256];
        for (std::int32_t row = 0; row < kSide; ++row) {
            for (std::int32_t column = 0; column < kSide; ++column) {
                source[column * kSide + row] = static_cast<std::uint8_t>(ReverseBits(row * kSide + column, 8));
            }
        }
        return source;
    }();
    return table;
}

// Narrow stages on a real input: 16 tops and bottoms of real values with one
// twiddle; the imaginary parts, zero on input, are written to topIm and bottomIm.
PARLORA_ALWAYS_INLINE void RunRealOneTwiddle(std::int16_t* __restrict rt, std::int16_t* __restrict ru, std::int16_t* __restrict topIm,
                       std::int16_t* __restrict bottomIm, std::int16_t wr, std::int16_t wi) {
    for (std::int32_t k = 0; k < 16; ++k) {
        std::int16_t it = 0;
        std::int16_t iu = 0;
        Butterfly(rt[k], it, ru[k], iu, wr, wi);
        topIm[k] = it;
        bottomIm[k] = iu;
    }
}

// The first two stages of a real input: the first one (twiddle 1) keeps every
// imaginary part zero, so both read none; each stage writes all 256 of them.
PARLORA_ALWAYS_INLINE void RealNarrowStages(std::int16_t* re, std::int16_t* im, const StageTwiddles* stages) {
    for (std::int32_t stage = 0, half = 1; stage < 2; ++stage, half *= 2) {
        for (std::int32_t column = 0; column < kSide; ++column) {
            const std::int32_t j = column % (2 * half);
            if (j < half) {
                std::int16_t* top = re + column * kSide;
                RunRealOneTwiddle(top, top + half * kSide, im + column * kSide, im + (column + half) * kSide,
                                  stages[stage].real[j], stages[stage].imag[j]);
            }
        }
    }
}

PARLORA_ALWAYS_INLINE void NarrowStages(std::int16_t* re, std::int16_t* im, const StageTwiddles* stages, std::int32_t firstStage) {
    for (std::int32_t stage = firstStage, half = 1 << firstStage; half < kSide; ++stage, half *= 2) {
        for (std::int32_t column = 0; column < kSide; ++column) {
            const std::int32_t j = column % (2 * half);
            if (j >= half) {
                continue;
            }
            std::int16_t* top = re + column * kSide;
            std::int16_t* topIm = im + column * kSide;
            RunOneTwiddle(top, topIm, top + half * kSide, topIm + half * kSide, stages[stage].real[j],
                          stages[stage].imag[j]);
        }
    }
}

PARLORA_ALWAYS_INLINE void WideStages(std::int16_t* re, std::int16_t* im, const StageTwiddles* stages) {
    for (std::int32_t stage = 4, half = kSide; half < 256; ++stage, half *= 2) {
        for (std::int32_t t = 0; t < 256; t += 2 * half) {
            Run(re + t, im + t, re + t + half, im + t + half, half, stages[stage].real, stages[stage].imag);
        }
    }
}

}  // namespace

void bit_rev(std::int16_t* re, std::int16_t* im, std::int32_t size, std::int32_t bits) {
    bool flagged[256] = {};
    const std::int32_t mask = size - 1;
    for (std::int32_t i = 1; i < size / 2; ++i) {
        if (flagged[i]) {
            continue;
        }
        const std::int32_t e = ReverseBits(i, bits);
        if (e == i) {
            continue;
        }
        Exchange(re, im, i, e);
        flagged[i] = flagged[e] = true;
        const std::int32_t h = mask & ~i;
        const std::int32_t l = mask & ~e;
        if (!flagged[h]) {
            Exchange(re, im, h, l);
            flagged[h] = flagged[l] = true;
        }
    }
}

namespace {

// The remaining narrow stages on the transposed matrix (tre, tim), then the wide
// stages on the natural one in (re, im).
PARLORA_ALWAYS_INLINE void FinishTransform(std::int16_t* tre, std::int16_t* tim, std::int32_t firstStage, std::int16_t* re,
                     std::int16_t* im, const StageTwiddles* stages) {
    NarrowStages(tre, tim, stages, firstStage);
    for (std::int32_t row = 0; row < kSide; ++row) {
        for (std::int32_t column = 0; column < kSide; ++column) {
            re[row * kSide + column] = tre[column * kSide + row];
            im[row * kSide + column] = tim[column * kSide + row];
        }
    }
    WideStages(re, im, stages);
}

PARLORA_ALWAYS_INLINE void Transform(std::int16_t* re, std::int16_t* im) {
    const StageTwiddles* stages = Stages();
    const std::uint8_t* source = TransposedSource();
    std::int16_t tre[256];
    std::int16_t tim[256];
    for (std::int32_t p = 0; p < 256; ++p) {
        tre[p] = re[source[p]];
        tim[p] = im[source[p]];
    }
    FinishTransform(tre, tim, 0, re, im, stages);
}

PARLORA_ALWAYS_INLINE void RealTransform(const std::int32_t* values, std::int32_t shift, std::int16_t* re,
                                      std::int16_t* im) {
    const StageTwiddles* stages = Stages();
    const std::uint8_t* source = TransposedSource();
    std::int16_t tre[256];
    std::int16_t tim[256];
    for (std::int32_t p = 0; p < 256; ++p) {
        tre[p] = static_cast<std::int16_t>(values[source[p]] >> shift);
    }
    RealNarrowStages(tre, tim, stages);
    FinishTransform(tre, tim, 2, re, im, stages);
}

#if defined(PARLORA_AVX2_AT_RUN_TIME)
PARLORA_AVX2_TARGET void TransformAvx2(std::int16_t* re, std::int16_t* im) { Transform(re, im); }

PARLORA_AVX2_TARGET void RealTransformAvx2(const std::int32_t* values, std::int32_t shift,
                                                       std::int16_t* re, std::int16_t* im) {
    RealTransform(values, shift, re, im);
}
#endif

}  // namespace

void FixFFT(std::int16_t* re, std::int16_t* im) {
#if defined(PARLORA_AVX2_AT_RUN_TIME)
    if (engines::hasAvx2()) {
        TransformAvx2(re, im);
        return;
    }
#endif
    Transform(re, im);
}

void FixFFTReal(const std::int32_t* values, std::int32_t shift, std::int16_t* re, std::int16_t* im) {
#if defined(PARLORA_AVX2_AT_RUN_TIME)
    if (engines::hasAvx2()) {
        RealTransformAvx2(values, shift, re, im);
        return;
    }
#endif
    RealTransform(values, shift, re, im);
}

void FixFFTBaseline(std::int16_t* re, std::int16_t* im) { Transform(re, im); }

void FixFFTRealBaseline(const std::int32_t* values, std::int32_t shift, std::int16_t* re, std::int16_t* im) {
    RealTransform(values, shift, re, im);
}

// Twiddle factors, see the header.
const std::int16_t w_real[128] = {
    32767, 32757, 32727, 32678, 32609, 32520, 32412, 32284, 32137, 31970,
    31785, 31580, 31356, 31113, 30851, 30571, 30272, 29955, 29621, 29268,
    28897, 28510, 28105, 27683, 27244, 26789, 26318, 25831, 25329, 24811,
    24278, 23731, 23169, 22594, 22004, 21402, 20787, 20159, 19519, 18867,
    18204, 17530, 16845, 16150, 15446, 14732, 14009, 13278, 12539, 11792,
    11038, 10278, 9511, 8739, 7961, 7179, 6392, 5601, 4807, 4011,
    3211, 2410, 1607, 804, 0, -804, -1607, -2410, -3211, -4011,
    -4807, -5601, -6392, -7179, -7961, -8739, -9511, -10278, -11038, -11792,
    -12539, -13278, -14009, -14732, -15446, -16150, -16845, -17530, -18204, -18867,
    -19519, -20159, -20787, -21402, -22004, -22594, -23169, -23731, -24278, -24811,
    -25329, -25831, -26318, -26789, -27244, -27683, -28105, -28510, -28897, -29268,
    -29621, -29955, -30272, -30571, -30851, -31113, -31356, -31580, -31785, -31970,
    -32137, -32284, -32412, -32520, -32609, -32678, -32727, -32757,
};

const std::int16_t w_imag[128] = {
    0, -804, -1607, -2410, -3211, -4011, -4807, -5601, -6392, -7179,
    -7961, -8739, -9511, -10278, -11038, -11792, -12539, -13278, -14009, -14732,
    -15446, -16150, -16845, -17530, -18204, -18867, -19519, -20159, -20787, -21402,
    -22004, -22594, -23169, -23731, -24278, -24811, -25329, -25831, -26318, -26789,
    -27244, -27683, -28105, -28510, -28897, -29268, -29621, -29955, -30272, -30571,
    -30851, -31113, -31356, -31580, -31785, -31970, -32137, -32284, -32412, -32520,
    -32609, -32678, -32727, -32757, -32766, -32757, -32727, -32678, -32609, -32520,
    -32412, -32284, -32137, -31970, -31785, -31580, -31356, -31113, -30851, -30571,
    -30272, -29955, -29621, -29268, -28897, -28510, -28105, -27683, -27244, -26789,
    -26318, -25831, -25329, -24811, -24278, -23731, -23169, -22594, -22004, -21402,
    -20787, -20159, -19519, -18867, -18204, -17530, -16845, -16150, -15446, -14732,
    -14009, -13278, -12539, -11792, -11038, -10278, -9511, -8739, -7961, -7179,
    -6392, -5601, -4807, -4011, -3211, -2410, -1607, -804,
};

}  // namespace assess
