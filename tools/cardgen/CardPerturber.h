#pragma once
// Camera-like damage to a drawn gray card, each with a strength: rotation and scale about the
// picture's centre, a fold (a straight crease with a bright ridge and a dark valley, the paper bent
// there and one side in shade), a soft shadow band or a dark one slanting across the answers, the card lying on a desk (smaller than the frame,
// keystoned, on a darker grained background) or keystoned alone (on a pale surround), Gaussian blur,
// sensor noise, a lighting gradient (paper from 170 to 240), washed-out exposure and a JPEG round
// trip. The strengths of the fold, the shadow, the desk, the keystone and the exposure are picked
// from the seed. The sidecar's points follow the geometry.
#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <vector>

namespace cardgen {

struct Perturbation {
    double rotationDegrees = 0.0;
    double scale = 1.0;
    double blurSigma = 0.0;
    double noiseSigma = 0.0;
    bool lighting = false;
    int jpegQuality = 0; // 0: no JPEG round trip
    bool fold = false;
    bool shadow = false;
    bool darkShadow = false; // a band at about half the paper's brightness, a third of the card wide
    bool desk = false;
    bool keystone = false;
    bool washed = false;
};

class CardPerturber {
public:
    CardPerturber(int width, int height, uint32_t seed) : width_(width), height_(height), seed_(seed) {}
    // Applies the perturbation to gray pixels (rows tightly packed) and moves the sidecar's points.
    void apply(const Perturbation& p, std::vector<uint8_t>& gray, nlohmann::json& sidecar) const;

private:
    void transform(double degrees, double scale, std::vector<uint8_t>& gray, nlohmann::json& sidecar) const;
    void fold(std::vector<uint8_t>& gray, nlohmann::json& sidecar) const;
    // A straight band of shade through `point` at `angle`: `depth` darker over `core` pixels each side of
    // its middle line, fading to nothing over `fade` pixels beyond.
    struct Band {
        double angle, x, y, depth, core, fade;
    };
    void shadow(const Band& band, std::vector<uint8_t>& gray, nlohmann::json& sidecar) const;
    // The card seen from an angle: `size` of the frame, its top narrower by `keystone`, on wood or paper.
    struct Tilt {
        double size, keystone, degrees;
        bool wood;
    };
    void tilt(const Tilt& t, std::vector<uint8_t>& gray, nlohmann::json& sidecar) const;
    void washed(std::vector<uint8_t>& gray, nlohmann::json& sidecar) const;
    void blur(double sigma, std::vector<uint8_t>& gray) const;
    void noise(double sigma, std::vector<uint8_t>& gray) const;
    void lighting(std::vector<uint8_t>& gray) const;
    void jpeg(int quality, std::vector<uint8_t>& gray) const;
    int width_, height_;
    uint32_t seed_;
};

} // namespace cardgen
