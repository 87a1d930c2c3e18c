#include "MediaTestSupport.h"

#include <cmath>
#include <fstream>
#include <numbers>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace media::test {

PcmAudio tone(int rate, int channels, double seconds, double hz, double amplitude)
{
    PcmAudio audio{rate, channels, {}};
    const auto frames = std::size_t(std::lround(seconds * rate));
    for (std::size_t f = 0; f < frames; ++f) {
        const double v = amplitude * 32767.0 * std::sin(2.0 * std::numbers::pi * hz * double(f) / rate);
        for (int c = 0; c < channels; ++c)
            audio.samples.push_back(std::int16_t(std::lround(v)));
    }
    return audio;
}

bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

void writeRgbaPng(const std::filesystem::path& png, int width, int height, const std::uint8_t* rgba)
{
    if (!stbi_write_png(png.c_str(), width, height, 4, rgba, width * 4))
        throw std::runtime_error("cannot write " + png.string());
}

void writeFramePng(const std::filesystem::path& png, const CameraFrame& frame)
{
    std::vector<std::uint8_t> rgba;
    rgba.reserve(std::size_t(frame.width) * std::size_t(frame.height) * 4);
    for (int y = 0; y < frame.height; ++y)
        for (int x = 0; x < frame.width; ++x) {
            const std::uint32_t argb = frame.argb(x, y);
            for (int shift : {16, 8, 0, 24})
                rgba.push_back(std::uint8_t(argb >> shift));
        }
    writeRgbaPng(png, frame.width, frame.height, rgba.data());
}

bool haveQrEncoder()
{
    return run("command -v qrencode");
}

bool writeQrPng(const std::filesystem::path& png, const std::string& text)
{
    const auto input = std::filesystem::path(png).replace_extension(".txt");
    std::ofstream(input, std::ios::binary) << text;
    return run("qrencode -o '" + png.string() + "' < '" + input.string() + "'");
}

} // namespace media::test
