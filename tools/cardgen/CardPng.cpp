/*
 * Loads and saves card pictures through stb, which orders colour pixels red first while CardPng
 * keeps blue first. Both directions therefore pass 4-byte pixels through the same swap, and
 * one-channel pictures skip it.
 */
#include "cardgen/CardPng.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <memory>
#include <utility>

namespace cardgen {
namespace {
// Swaps the first and third byte of every 4-byte pixel (RGBA <-> BGRA).
void swapRedBlue(std::vector<uint8_t>& pixels) {
    for (size_t i = 0; i + 3 < pixels.size(); i += 4) std::swap(pixels[i], pixels[i + 2]);
}
} // namespace

bool CardPng::read(const std::string& path, CardPng& png) {
    int w = 0, h = 0, channels = 0;
    // The size comes from the header, so a picture above 2^26 pixels (8192 x 8192 still passes) is
    // refused before it is decoded.
    if (!stbi_info(path.c_str(), &w, &h, &channels) || int64_t(w) * h > (int64_t(1) << 26)) return false;
    const int wanted = channels == 1 ? 1 : 4;
    std::unique_ptr<stbi_uc, void (*)(void*)> data(stbi_load(path.c_str(), &w, &h, nullptr, wanted), stbi_image_free);
    if (!data) return false;
    png.width = w;
    png.height = h;
    png.depth = wanted * 8;
    png.pixels.assign(data.get(), data.get() + size_t(w) * size_t(h) * size_t(wanted));
    if (wanted == 4) swapRedBlue(png.pixels);
    return true;
}

bool CardPng::write(const std::string& path) const {
    const int channels = depth / 8;
    // The swap works in place, so it needs a copy to leave this object's pixels blue first.
    std::vector<uint8_t> out = pixels;
    if (channels == 4) swapRedBlue(out);
    return stbi_write_png(path.c_str(), width, height, channels, out.data(), width * channels) != 0;
}

} // namespace cardgen
