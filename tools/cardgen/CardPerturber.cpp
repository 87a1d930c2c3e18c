#include "cardgen/CardPerturber.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>

namespace cardgen {
namespace {

constexpr uint8_t kPaper = 232;

uint8_t clampByte(double v) { return uint8_t(std::clamp(std::lround(v), 0L, 255L)); }

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

} // namespace

void CardPerturber::apply(const Perturbation& p, std::vector<uint8_t>& gray, nlohmann::json& sidecar) const {
    if (p.rotationDegrees != 0.0 || p.scale != 1.0) transform(p.rotationDegrees, p.scale, gray, sidecar);
    if (p.lighting) lighting(gray);
    if (p.blurSigma > 0.0) blur(p.blurSigma, gray);
    if (p.noiseSigma > 0.0) noise(p.noiseSigma, gray);
    if (p.jpegQuality > 0) jpeg(p.jpegQuality, gray);
    sidecar["perturbation"] = {{"rotationDegrees", p.rotationDegrees}, {"scale", p.scale},
                               {"blurSigma", p.blurSigma}, {"noiseSigma", p.noiseSigma},
                               {"lighting", p.lighting}, {"jpegQuality", p.jpegQuality}};
}

// Each output pixel samples the drawn card (bilinear) through the inverse rotation and scale.
void CardPerturber::transform(double degrees, double scale, std::vector<uint8_t>& gray, nlohmann::json& sidecar) const {
    const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    const double cx = width_ / 2.0, cy = height_ / 2.0;
    std::vector<uint8_t> out(gray.size(), kPaper);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const double dx = (x + 0.5 - cx) / scale, dy = (y + 0.5 - cy) / scale;
            const double sx = c * dx + s * dy + cx - 0.5, sy = -s * dx + c * dy + cy - 0.5;
            const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
            if (x0 < 0 || y0 < 0 || x0 + 1 >= width_ || y0 + 1 >= height_) continue;
            const double fx = sx - x0, fy = sy - y0;
            auto at = [&](int xx, int yy) { return double(gray[size_t(yy) * size_t(width_) + size_t(xx)]); };
            out[size_t(y) * size_t(width_) + size_t(x)] =
                clampByte((at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) +
                          (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy);
        }
    gray = std::move(out);
    auto move = [&](nlohmann::json& p) {
        const double dx = p[0].get<double>() - cx, dy = p[1].get<double>() - cy;
        p = nlohmann::json::array({cx + scale * (c * dx - s * dy), cy + scale * (s * dx + c * dy)});
    };
    for (auto& p : sidecar["corners"]) move(p);
    for (auto& p : sidecar["blockStarts"]) move(p);
    move(sidecar["lineStart"]);
}

void CardPerturber::blur(double sigma, std::vector<uint8_t>& gray) const {
    const int radius = int(std::ceil(3 * sigma));
    std::vector<double> kernel(size_t(2 * radius + 1));
    double sum = 0;
    for (int i = -radius; i <= radius; ++i) sum += kernel[size_t(i + radius)] = std::exp(-i * i / (2 * sigma * sigma));
    for (double& k : kernel) k /= sum;
    auto pass = [&](bool across) {
        std::vector<uint8_t> out(gray.size());
        for (int y = 0; y < height_; ++y)
            for (int x = 0; x < width_; ++x) {
                double v = 0;
                for (int i = -radius; i <= radius; ++i) {
                    const int xx = across ? std::clamp(x + i, 0, width_ - 1) : x;
                    const int yy = across ? y : std::clamp(y + i, 0, height_ - 1);
                    v += kernel[size_t(i + radius)] * gray[size_t(yy) * size_t(width_) + size_t(xx)];
                }
                out[size_t(y) * size_t(width_) + size_t(x)] = clampByte(v);
            }
        gray = std::move(out);
    };
    pass(true);
    pass(false);
}

void CardPerturber::noise(double sigma, std::vector<uint8_t>& gray) const {
    std::mt19937 random(seed_ * 7919u + 1u);
    std::normal_distribution<double> normal(0.0, sigma);
    for (uint8_t& v : gray) v = clampByte(v + normal(random));
}

// Paper brightness falls from 240 at the top-left to 170 at the bottom-right; ink darkens alike.
void CardPerturber::lighting(std::vector<uint8_t>& gray) const {
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const double t = (double(x) / width_ + double(y) / height_) / 2;
            uint8_t& v = gray[size_t(y) * size_t(width_) + size_t(x)];
            v = clampByte(v * (240.0 - 70.0 * t) / kPaper);
        }
}

void CardPerturber::jpeg(int quality, std::vector<uint8_t>& gray) const {
    std::vector<uint8_t> encoded;
    if (!stbi_write_jpg_to_func(appendBytes, &encoded, width_, height_, 1, gray.data(), quality)) return;
    int w = 0, h = 0;
    std::unique_ptr<stbi_uc, void (*)(void*)> decoded(
        stbi_load_from_memory(encoded.data(), int(encoded.size()), &w, &h, nullptr, 1), stbi_image_free);
    if (decoded && w == width_ && h == height_) gray.assign(decoded.get(), decoded.get() + gray.size());
}

} // namespace cardgen
