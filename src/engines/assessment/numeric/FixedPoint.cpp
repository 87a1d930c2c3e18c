/*
 * Integer powers, square roots and logarithms on Qn values. The square roots all go through
 * FloorSqrt, which starts from the double-precision root. FixLog rescales Log2Polyfit, which
 * normalises its argument and looks up a polynomial tabulated at compile time.
 */
#include "engines/assessment/numeric/FixedPoint.h"

#include <array>
#include <bit>
#include <cmath>

namespace assess {

namespace {

constexpr std::int16_t LowInt16(std::int64_t x) {
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(x & 0xFFFF));
}

// A normalised argument's top sixteen bits m lie in [2^14, 2^15); the polynomial in m for each of them,
// worked out at compile time.
constexpr std::int32_t kLowMantissa = 1 << 14;

constexpr std::int16_t log2Polynomial(std::int32_t m) {
    std::int32_t e = COEF_LOG2POLY[0];
    for (int k = 1; k <= 8; ++k) {
        // Keeping e in 16 bits bounds e * m by 32768 * 32767, which still fits 32 bits.
        const std::int64_t product = static_cast<std::int32_t>(e * m);
        e = LowInt16(((2 * product) + (static_cast<std::int64_t>(COEF_LOG2POLY[k]) << 16) + 32768) >> 16);
    }
    return static_cast<std::int16_t>(e);
}

constexpr std::array<std::int16_t, kLowMantissa> kLog2Polynomial = [] {
    std::array<std::int16_t, kLowMantissa> table{};
    for (std::int32_t m = 0; m < kLowMantissa; ++m) table[static_cast<std::size_t>(m)] = log2Polynomial(kLowMantissa + m);
    return table;
}();

}  // namespace

std::uint32_t TellQMax(std::int32_t n) { return 1u << n; }

std::int32_t ShiftIntToQ15(std::int32_t x, std::int32_t q) {
    if (q > 15) {
        return x >> (q - 15);
    }
    if (q < 15) {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(x) << (15 - q));
    }
    return x;
}

std::int32_t IntRound(std::int32_t x, std::int32_t q) {
    if (q == 0) {
        return x;
    }
    // Widening to 64 bits keeps the added half from overflowing. With q = 1, 5 gives 3 and -3
    // gives -1.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(x) + (std::int64_t{1} << (q - 1))) >> q);
}

std::int32_t IntPow(std::int32_t a, std::int32_t n, std::int32_t qa, std::int32_t qr) {
    std::int64_t power = 0;
    std::int32_t shift = 0;
    if (n <= 0) {
        power = std::int64_t{1} << qa;
        shift = qa - qr;
    } else {
        // Trades low bits of a for headroom, so that 1.0 to the n stays within 2^60: n = 5 and qa
        // = 15 end at qa = 12.
        while (n * qa > 60) {
            --qa;
            a >>= 1;
        }
        std::uint64_t product = static_cast<std::uint64_t>(static_cast<std::int64_t>(a));
        for (std::int32_t k = 1; k < n; ++k) {
            product *= static_cast<std::uint64_t>(static_cast<std::int64_t>(a));  // wraps like a 64-bit product
        }
        power = static_cast<std::int64_t>(product);
        shift = n * qa - qr;
    }
    const std::int64_t result =
        shift > 0 ? power >> shift : static_cast<std::int64_t>(static_cast<std::uint64_t>(power) << -shift);
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(static_cast<std::uint64_t>(result)));
}

std::int64_t FloorSqrt(std::int64_t x) {
    if (x <= 0) {
        return 0;
    }
    // Below 2^52 the correctly rounded hardware root never reaches the next
    // integer, so truncating it gives the exact floor.
    auto root = static_cast<std::int64_t>(std::sqrt(static_cast<double>(x)));
    // From here on the double root may land on either side of the floor, so it is stepped down,
    // then up.
    if (x >= (std::int64_t{1} << 52)) {
        while (root * root > x) {
            --root;
        }
        while ((root + 1) * (root + 1) <= x) {
            ++root;
        }
    }
    return root;
}

std::int32_t IntSqrt(std::int32_t x) { return static_cast<std::int32_t>(FloorSqrt(x)); }

std::int32_t SquareRootRounded(std::int32_t x) {
    const std::int64_t root = FloorSqrt(x);
    // The remainder exceeds root exactly when x lies above (root + 0.5)^2: 6 gives 2, 7 gives 3.
    return static_cast<std::int32_t>(x - root * root > root ? root + 1 : root);
}

std::int32_t FixSqrt(std::int32_t x, std::int32_t* q) {
    // Only an even format halves exactly, so an odd one gives up a bit first: 18 in Q3 becomes 9
    // in Q2, root 3 in Q1.
    if ((*q & 1) != 0) {
        *q -= 1;
        x >>= 1;
    }
    *q >>= 1;
    return IntSqrt(x);
}

std::int16_t Log2Polyfit(std::int64_t x, std::int32_t q) {
    if (x <= 0) {
        x = 1;
    }
    // c: the left shifts that bring x to at least 2^30 (negative: right shifts
    // for x beyond the documented range).
    const std::int32_t c = 31 - static_cast<std::int32_t>(std::bit_width(static_cast<std::uint64_t>(x)));
    // Leaves x in [2^30, 2^31), which keeps the table index below within 0 to 16383.
    x = c >= 0 ? x << c : x >> -c;
    const std::int32_t e = kLog2Polynomial[static_cast<std::size_t>((x >> 16) - kLowMantissa)];
    // One octave is 2^25 here, 512 after the final shift, and 0x3E000000 is 31 octaves. For x = 1
    // and q = 0, c is 30, leaving one octave plus the table's part, about minus one.
    const std::int64_t r = 4 * static_cast<std::int64_t>(static_cast<std::int32_t>(e * 24103)) -
                           (static_cast<std::int64_t>(c) << 25) - (static_cast<std::int64_t>(q) << 25) + 0x3E000000;
    return LowInt16((r + 32768) >> 16);
}

std::int32_t FixLog(std::int64_t x, std::int32_t q) {
    // 22713 is ln 2 in Q15, so one octave, 512, gives 22713.
    return static_cast<std::int32_t>((static_cast<std::int64_t>(Log2Polyfit(x, q)) * 22713) >> 9);
}

}  // namespace assess
