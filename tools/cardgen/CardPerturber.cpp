#include "cardgen/CardPerturber.h"

#include <nlohmann/json.hpp>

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

// The picture at (sx, sy) in pixel-centre coordinates, interpolated; `outside` off the picture.
double bilinear(const std::vector<uint8_t>& gray, int width, int height, double sx, double sy, double outside) {
    const int x0 = int(std::floor(sx)), y0 = int(std::floor(sy));
    if (x0 < 0 || y0 < 0 || x0 + 1 >= width || y0 + 1 >= height) return outside;
    const double fx = sx - x0, fy = sy - y0;
    auto at = [&](int xx, int yy) { return double(gray[size_t(yy) * size_t(width) + size_t(xx)]); };
    return (at(x0, y0) * (1 - fx) + at(x0 + 1, y0) * fx) * (1 - fy) + (at(x0, y0 + 1) * (1 - fx) + at(x0 + 1, y0 + 1) * fx) * fy;
}

// Moves every point of the sidecar (corners, block starts, line start) through `move`.
template <class Move> void movePoints(nlohmann::json& sidecar, Move move) {
    auto one = [&](nlohmann::json& p) {
        const auto [x, y] = move(p[0].get<double>(), p[1].get<double>());
        p = nlohmann::json::array({x, y});
    };
    for (auto& p : sidecar["corners"]) one(p);
    for (auto& p : sidecar["blockStarts"]) one(p);
    one(sidecar["lineStart"]);
}

// A random number in [low, high) drawn from the seed and a salt of its own.
double pick(uint32_t seed, uint32_t salt, double low, double high) {
    std::mt19937 random(seed * 2654435761u + salt);
    return std::uniform_real_distribution<double>(low, high)(random);
}

void appendBytes(void* context, void* data, int size) {
    auto* out = static_cast<std::vector<uint8_t>*>(context);
    out->insert(out->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
}

} // namespace

void CardPerturber::apply(const Perturbation& p, std::vector<uint8_t>& gray, nlohmann::json& sidecar) const {
    if (p.rotationDegrees != 0.0 || p.scale != 1.0) transform(p.rotationDegrees, p.scale, gray, sidecar);
    if (p.fold) fold(gray, sidecar);
    const double side = std::min(width_, height_);
    if (p.shadow) {
        // Soft: 20–45 % darker at its middle, as wide as a sixth to a third of the short side, at any
        // angle, its edges fading over half its width.
        const double half = side * pick(seed_, 25, 0.08, 0.17);
        shadow({pick(seed_, 21, 0, M_PI), width_ * pick(seed_, 22, 0.25, 0.75), height_ * pick(seed_, 23, 0.25, 0.75),
                pick(seed_, 24, 0.2, 0.45), half / 2, half},
               gray, sidecar);
    }
    if (p.darkShadow) {
        // Dark: 45–55 % darker, a third of the short side wide (240 pixels of 720), slanting 15–60° across
        // the answer block (the lower two fifths of the card), its edges fading over 15–45 pixels of 720.
        const double slant = pick(seed_, 26, 0.26, 1.05) * (pick(seed_, 27, 0, 1) < 0.5 ? -1 : 1);
        shadow({slant, width_ * pick(seed_, 28, 0.3, 0.7), height_ * pick(seed_, 29, 0.62, 0.82),
                pick(seed_, 30, 0.45, 0.55), side * pick(seed_, 39, 0.15, 0.18), side * pick(seed_, 40, 0.02, 0.06)},
               gray, sidecar);
    }
    if (p.desk) tilt({pick(seed_, 31, 0.72, 0.88), pick(seed_, 32, 0.03, 0.08), pick(seed_, 33, -3, 3), true}, gray, sidecar);
    if (p.keystone) tilt({pick(seed_, 36, 0.9, 0.97), pick(seed_, 37, 0.06, 0.12), pick(seed_, 38, -2, 2), false}, gray, sidecar);
    if (p.lighting) lighting(gray);
    if (p.washed) washed(gray, sidecar);
    if (p.blurSigma > 0.0) blur(p.blurSigma, gray);
    if (p.noiseSigma > 0.0) noise(p.noiseSigma, gray);
    if (p.jpegQuality > 0) jpeg(p.jpegQuality, gray);
    sidecar["perturbation"] = {{"rotationDegrees", p.rotationDegrees}, {"scale", p.scale},
                               {"blurSigma", p.blurSigma}, {"noiseSigma", p.noiseSigma},
                               {"lighting", p.lighting}, {"jpegQuality", p.jpegQuality}, {"fold", p.fold},
                               {"shadow", p.shadow}, {"darkShadow", p.darkShadow}, {"desk", p.desk}, {"keystone", p.keystone},
                               {"washed", p.washed}};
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
            out[size_t(y) * size_t(width_) + size_t(x)] = clampByte(bilinear(gray, width_, height_, sx, sy, kPaper));
        }
    gray = std::move(out);
    movePoints(sidecar, [&](double px, double py) {
        const double dx = px - cx, dy = py - cy;
        return std::pair{cx + scale * (c * dx - s * dy), cy + scale * (s * dx + c * dy)};
    });
}

// A crease across the card through a point of its middle, a few degrees off the short or the long
// side. The paper is bent there (the picture pulled towards the crease by up to `bend` pixels), the
// crease shows a bright ridge on one side and a dark valley on the other, and beyond it the paper lies
// in shade (8–25 % darker).
void CardPerturber::fold(std::vector<uint8_t>& gray, nlohmann::json& sidecar) const {
    const bool across = pick(seed_, 11, 0, 1) < 0.5;
    const double angle = pick(seed_, 12, -0.17, 0.17) + (across ? 0.0 : M_PI / 2);
    const double nx = -std::sin(angle), ny = std::cos(angle);
    const double px0 = width_ * pick(seed_, 13, 0.25, 0.75), py0 = height_ * pick(seed_, 14, 0.3, 0.7);
    const double shade = pick(seed_, 15, 0.08, 0.25), crease = 0.0015 * std::max(width_, height_);
    const double ridge = pick(seed_, 16, 15, 35), valley = pick(seed_, 17, 0.2, 0.4);
    const double bend = crease * pick(seed_, 18, 0.8, 2.0), reach = 6 * crease;
    // Signed distance from the crease and how far the paper there is pulled towards it.
    auto distance = [&](double x, double y) { return (x - px0) * nx + (y - py0) * ny; };
    auto pull = [&](double d) { return bend * std::tanh(d / reach); };
    std::vector<uint8_t> out(gray.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const double d = distance(x + 0.5, y + 0.5), p = pull(d);
            const double v = bilinear(gray, width_, height_, x + p * nx, y + p * ny, kPaper);
            const double side = std::clamp(d / crease + 0.5, 0.0, 1.0); // 0 lit, 1 in shade
            const double up = (d + crease) / (0.7 * crease), down = (d - crease) / (0.7 * crease);
            out[size_t(y) * size_t(width_) + size_t(x)] =
                clampByte(v * (1 - shade * side) * (1 - valley * std::exp(-down * down / 2)) + ridge * std::exp(-up * up / 2));
        }
    gray = std::move(out);
    movePoints(sidecar, [&](double x, double y) {
        const double p = pull(distance(x, y));
        return std::pair{x - p * nx, y - p * ny};
    });
    sidecar["fold"] = {{"point", {px0, py0}}, {"angle", angle}, {"shade", shade}, {"bend", bend}};
}

// Shade along a band (see Band), its edges fading smoothly.
void CardPerturber::shadow(const Band& band, std::vector<uint8_t>& gray, nlohmann::json& sidecar) const {
    const double nx = -std::sin(band.angle), ny = std::cos(band.angle);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const double d = std::fabs((x + 0.5 - band.x) * nx + (y + 0.5 - band.y) * ny);
            const double t = std::clamp((band.core + band.fade - d) / band.fade, 0.0, 1.0); // 1 inside, 0 beyond
            uint8_t& v = gray[size_t(y) * size_t(width_) + size_t(x)];
            v = clampByte(v * (1 - band.depth * t * t * (3 - 2 * t)));
        }
    sidecar["shadow"] = {{"point", {band.x, band.y}}, {"angle", band.angle}, {"depth", band.depth},
                         {"halfWidth", band.core}, {"fade", band.fade}};
}

// The drawn picture as a sheet seen from an angle: `size` of the frame, its top edge narrower than its
// bottom by `keystone`, turned by `degrees`, on a darker wood-like desk or on a pale surround.
void CardPerturber::tilt(const Tilt& t, std::vector<uint8_t>& gray, nlohmann::json& sidecar) const {
    const double angle = t.degrees * M_PI / 180, c = std::cos(angle), s = std::sin(angle);
    const double cx = width_ / 2.0 + pick(seed_, 34, -0.04, 0.04) * width_ * (t.wood ? 1 : 0.25), cy = height_ / 2.0;
    const double base = t.wood ? pick(seed_, 35, 80, 130) : 205, w = width_ * t.size, h = height_ * t.size;
    std::mt19937 random(seed_ * 104729u + 3u);
    std::normal_distribution<double> grain(0.0, 4.0);
    std::vector<uint8_t> out(gray.size());
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double rx = c * dx + s * dy, ry = -s * dx + c * dy; // back through the turn
            const double ty = ry / h + 0.5, sx = rx / (w * (1 - t.keystone * (1 - ty))) + 0.5;
            const double surround = base + (t.wood ? 10 * std::sin(x * 0.05 + 3 * std::sin(y * 0.011)) : 0) + grain(random);
            out[size_t(y) * size_t(width_) + size_t(x)] =
                clampByte(bilinear(gray, width_, height_, sx * width_ - 0.5, ty * height_ - 0.5, surround));
        }
    gray = std::move(out);
    movePoints(sidecar, [&](double px, double py) {
        const double ty = py / height_, sx = px / width_;
        const double rx = (sx - 0.5) * w * (1 - t.keystone * (1 - ty)), ry = (ty - 0.5) * h;
        return std::pair{cx + c * rx - s * ry, cy + s * rx + c * ry};
    });
    sidecar[t.wood ? "desk" : "keystone"] = {{"size", t.size}, {"keystone", t.keystone}, {"angle", angle}};
}

// Over-exposed: the picture's contrast squeezed to 35–55 % towards white, the paper lifted near 250.
void CardPerturber::washed(std::vector<uint8_t>& gray, nlohmann::json& sidecar) const {
    const double contrast = pick(seed_, 41, 0.35, 0.55), lift = pick(seed_, 42, 0, 10);
    for (uint8_t& v : gray) v = clampByte(255 - (255 - v) * contrast + lift * contrast);
    sidecar["washed"] = {{"contrast", contrast}};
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
