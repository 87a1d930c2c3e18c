/*
 * Computes small pictures from formulas and writes them as PNG files. draw() asks a shape function
 * about each pixel in coordinates from 0 to 1, so one shape serves several sizes, while
 * landscape() paints a full scene that depends only on its size and index. Both public functions
 * create the folder first and then pass the bitmaps to write().
 */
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
    // All bytes start at zero, so pixels outside the shape stay fully transparent.
    ui::Bitmap bitmap{size, size, std::vector<std::uint8_t>(static_cast<std::size_t>(size) * size * 4, 0)};
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half samples the middle of the pixel, which keeps shapes symmetric: at 24 pixels
            // the samples run from about 0.021 to 0.979.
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
// Points to the right: half as high as 0.45 at the left edge, narrowing to nothing at x = 0.8.
bool triangle(double x, double y) { return x > 0.3 && x < 0.8 && std::abs(y - 0.5) < (0.8 - x) * 0.9; }

void write(const std::filesystem::path& file, const ui::Bitmap& bitmap)
{
    // The temporary stream closes at the end of the statement, so the file is not left open for
    // its reader.
    std::ofstream(file, std::ios::binary) << ui::ImageCodec::shared().encodePng(bitmap);
}

// A small landscape photo: a sky fading to the horizon, a sun and a hill, in the colours of the `hue`th scene.
ui::Bitmap landscape(int width, int height, int hue)
{
    static const std::uint8_t skies[][3] = {{70, 140, 220}, {240, 150, 90}, {120, 90, 180}, {60, 170, 190}};
    static const std::uint8_t hills[][3] = {{70, 150, 60}, {150, 110, 50}, {50, 90, 70}, {110, 160, 80}};
    // The sky changes with each index and the hill with every second one, so the pairs repeat
    // after eight; index 5 gives sky 1 and hill 2. The index must not be negative.
    const auto& sky = skies[hue % 4];
    const auto& hill = hills[(hue / 2) % 4];
    // Filled with 255 so that alpha is opaque from the start; the loop writes only the three
    // colours.
    ui::Bitmap bitmap{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width) * height * 4, 255)};
    const double sunX = 0.25 + 0.12 * (hue % 5), sunY = 0.3;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const double u = (x + 0.5) / width, v = (y + 0.5) / height;
            // The two waves keep the ridge between 0.50 and 0.74, so the division by it below is
            // sound and the sun, reaching down to 0.39, stays clear of the hill.
            const double ridge = 0.62 + 0.08 * std::sin(u * 6.3 + hue) + 0.04 * std::sin(u * 17 + hue * 2);
            std::uint8_t r, g, b;
            if (v > ridge) {
                const double shade = 1 - 0.5 * (v - ridge);
                r = std::uint8_t(hill[0] * shade), g = std::uint8_t(hill[1] * shade), b = std::uint8_t(hill[2] * shade);
            } else if (std::hypot((u - sunX) * width / height, v - sunY) < 0.09) {
                // The test scales the horizontal distance by width / height, so the sun is round
                // in upright photos too.
                r = 255, g = 236, b = 150;
            } else {
                // Runs from 0 at the top to 1 at the ridge, mixing in up to 60 % white: a channel
                // of 70 ends near 181.
                const double fade = v / ridge;
                r = std::uint8_t(sky[0] + (255 - sky[0]) * fade * 0.6);
                g = std::uint8_t(sky[1] + (255 - sky[1]) * fade * 0.6);
                b = std::uint8_t(sky[2] + (255 - sky[2]) * fade * 0.6);
            }
            const std::size_t at = bitmap.offset(x, y);
            bitmap.bgra[at] = b;
            bitmap.bgra[at + 1] = g;
            bitmap.bgra[at + 2] = r;
        }
    return bitmap;
}

} // namespace

std::vector<std::string> GalleryPictures::writePhotos(const std::filesystem::path& folder, int count)
{
    std::filesystem::create_directories(folder);
    std::vector<std::string> paths;
    for (int i = 0; i < count; ++i) {
        // Numbers from 1001 have equal length, so sorting by name keeps the order of the list.
        const auto file = folder / ("IMG_" + std::to_string(1001 + i) + ".png");
        write(file, i % 3 == 1 ? landscape(240, 320, i) : landscape(320, 240, i));
        paths.push_back(file.string());
    }
    return paths;
}

void GalleryPictures::writeInto(const std::filesystem::path& folder)
{
    std::filesystem::create_directories(folder);
    write(folder / "dot.png", draw(24, 0, 122, 255, disc));
    write(folder / "dot@2x.png", draw(48, 0, 122, 255, disc));
    write(folder / "play@2x.png", draw(60, 255, 255, 255, triangle));
}
