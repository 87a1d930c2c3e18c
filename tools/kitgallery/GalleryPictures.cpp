#include "GalleryPictures.h"

#include "platform/ui/Bitmap.h"
#include "platform/ui/ImageCodec.h"

#include <cmath>
#include <fstream>
#include <functional>

namespace {

// A square picture `size` pixels wide whose pixels inside the shape (in 0..1 coordinates) take the colour.
ui::Bitmap draw(int size, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                const std::function<bool(double x, double y)>& inside)
{
    ui::Bitmap bitmap{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            if (!inside((x + 0.5) / size, (y + 0.5) / size)) continue;
            const std::size_t at = bitmap.offset(x, y);
            bitmap.bgra[at] = b;
            bitmap.bgra[at + 1] = g;
            bitmap.bgra[at + 2] = r;
            bitmap.bgra[at + 3] = 255;
        }
    return bitmap;
}

bool disc(double x, double y) { return std::hypot(x - 0.5, y - 0.5) < 0.45; }
bool triangle(double x, double y) { return x > 0.3 && x < 0.8 && std::abs(y - 0.5) < (0.8 - x) * 0.9; }

void write(const std::filesystem::path& file, const ui::Bitmap& bitmap)
{
    std::ofstream(file, std::ios::binary) << ui::ImageCodec::shared().encodePng(bitmap);
}

} // namespace

void GalleryPictures::writeInto(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    write(folder / "dot.png", draw(24, 0, 122, 255, disc));
    write(folder / "dot@2x.png", draw(48, 0, 122, 255, disc));
    write(folder / "play@2x.png", draw(60, 255, 255, 255, triangle));
}
