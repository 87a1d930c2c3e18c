#include "speechfixture/Resampler.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace speechfixture {
namespace {

constexpr double kPassFraction = 0.92;  // cut-off as a fraction of the lower Nyquist frequency
constexpr int kZeroCrossings = 16;      // half the filter length, in zero crossings of the sinc

double sinc(double x) { return x == 0.0 ? 1.0 : std::sin(std::numbers::pi * x) / (std::numbers::pi * x); }

// Blackman window over [-1, 1].
double window(double x) {
    const double phase = std::numbers::pi * (x + 1.0);
    return 0.42 - 0.5 * std::cos(phase) + 0.08 * std::cos(2.0 * phase);
}

std::int16_t clamp16(double v) {
    return static_cast<std::int16_t>(std::clamp(std::lround(v), -32768L, 32767L));
}

}  // namespace

std::vector<std::int16_t> Resampler::convert(const std::vector<std::int16_t>& input, int fromRate, int toRate) {
    if (fromRate <= 0 || toRate <= 0) throw std::invalid_argument("sample rates must be positive");
    if (fromRate == toRate) return input;
    // Cut-off in cycles per input sample, and the filter's half width in input samples.
    const double cutoff = kPassFraction * 0.5 * std::min(fromRate, toRate) / fromRate;
    const double halfWidth = kZeroCrossings / (2.0 * cutoff);
    const auto count = static_cast<size_t>(static_cast<double>(input.size()) * toRate / fromRate);
    std::vector<std::int16_t> out(count);
    for (size_t n = 0; n < count; ++n) {
        const double centre = static_cast<double>(n) * fromRate / toRate;
        const auto first = static_cast<long>(std::max(0.0, std::ceil(centre - halfWidth)));
        const auto last = static_cast<long>(std::min<double>(static_cast<double>(input.size()) - 1, std::floor(centre + halfWidth)));
        double sum = 0.0;
        for (long k = first; k <= last; ++k) {
            const double d = centre - static_cast<double>(k);
            sum += input[static_cast<size_t>(k)] * 2.0 * cutoff * sinc(2.0 * cutoff * d) * window(d / halfWidth);
        }
        out[n] = clamp16(sum);
    }
    return out;
}

}  // namespace speechfixture
