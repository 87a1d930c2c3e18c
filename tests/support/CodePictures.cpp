/*
 * Makes PNG pictures for camera tests out of frames with four bytes a pixel. A white frame is the
 * canvas: a QR code is drawn by an outside command, decoded and copied into it, while the bars of
 * an EAN-13 are painted straight onto it. Both then go through the same frame writer. A picture
 * that cannot be written throws, whereas a failed QR command or a code that does not fit gives
 * false.
 */
#include "support/CodePictures.h"

#include "platform/media/FrameDecoder.h"
#include "platform/media/FrameEncoder.h"

#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>

#define STB_IMAGE_WRITE_STATIC
#define STB_IMAGE_WRITE_IMPLEMENTATION
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

namespace testsupport {

namespace {

// The shell runs the command with its output discarded, and only exit status 0 counts as success.
bool run(const std::string& command)
{
    return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// The rectangle must lie inside the frame, as nothing is clipped. One grey value goes into all
// three colours, so their order does not matter.
void paint(media::CameraFrame& frame, int x, int y, int width, int height, std::uint8_t grey)
{
    for (int row = y; row < y + height; ++row) {
        std::uint8_t* p = &frame.pixels[std::size_t(row) * std::size_t(frame.bytesPerRow) + std::size_t(x) * 4];
        for (int column = 0; column < width; ++column, p += 4) {
            p[0] = p[1] = p[2] = grey;
            p[3] = 0xFF;
        }
    }
}

} // namespace

void writeRgbaPng(const std::filesystem::path& png, int width, int height, const std::uint8_t* rgba)
{
    if (!stbi_write_png(png.c_str(), width, height, 4, rgba, width * 4))
        throw std::runtime_error("cannot write " + png.string());
}

void writeFramePng(const std::filesystem::path& png, const media::CameraFrame& frame)
{
    const std::string bytes = media::FrameEncoder::png(frame);
    std::ofstream out(png, std::ios::binary);
    // Flushing before the check brings out write errors that the stream's buffer would hide until
    // it closes.
    if (bytes.empty() || !(out << bytes) || !out.flush())
        throw std::runtime_error("cannot write " + png.string());
}

media::CameraFrame whiteFrame(int width, int height)
{
    return {width, height, width * 4, std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4, 0xFF)};
}

bool haveQrEncoder()
{
    return run("command -v qrencode");
}

bool writeQrPng(const std::filesystem::path& png, const std::string& text)
{
    // For "a.png" the text goes into "a.txt" beside it and is never part of the command line. The
    // paths are, in single quotes, so they must not contain one.
    const auto input = std::filesystem::path(png).replace_extension(".txt");
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // command reads it.
    std::ofstream(input, std::ios::binary) << text;
    return run("qrencode -o '" + png.string() + "' < '" + input.string() + "'");
}

bool writeQrPngAt(const std::filesystem::path& png, const std::string& text, int side, int x, int y)
{
    const auto code = std::filesystem::path(png).replace_extension(".code.png");
    if (!writeQrPng(code, text))
        return false;
    const auto drawn = media::FrameDecoder::decodeFile(code);
    if (!drawn || x < 0 || y < 0 || x + drawn->width > side || y + drawn->height > side)
        return false;
    media::CameraFrame square = whiteFrame(side, side);
    // Rows are copied one by one because the two pictures have different row lengths.
    for (int row = 0; row < drawn->height; ++row)
        std::memcpy(&square.pixels[std::size_t(y + row) * std::size_t(square.bytesPerRow) + std::size_t(x) * 4],
                    &drawn->pixels[std::size_t(row) * std::size_t(drawn->bytesPerRow)], std::size_t(drawn->width) * 4);
    writeFramePng(png, square);
    return true;
}

void writeEan13Png(const std::filesystem::path& png, const std::string& twelveDigits)
{
    // The left half's digits take the odd (L) or even (G) patterns by the first digit; the right half R.
    static const std::array<const char*, 10> kL = {"0001101", "0011001", "0010011", "0111101", "0100011",
                                                   "0110001", "0101111", "0111011", "0110111", "0001011"};
    static const std::array<const char*, 10> kParity = {"LLLLLL", "LLGLGG", "LLGGLG", "LLGGGL", "LGLLGG",
                                                        "LGGLLG", "LGGGLL", "LGLGLG", "LGLGGL", "LGGLGL"};
    if (twelveDigits.size() != 12)
        throw std::invalid_argument("an EAN-13 takes twelve digits");
    int sum = 0;
    // Weights alternate 1, 3 from the left. For "123456789012" the sum is 26 + 3 * 22 = 92, so the
    // check digit is 8; the outer % 10 turns a 10 into 0.
    for (std::size_t i = 0; i < 12; ++i)
        sum += (twelveDigits[i] - '0') * (i % 2 ? 3 : 1);
    const std::string digits = twelveDigits + char('0' + (10 - sum % 10) % 10);
    auto inverted = [](std::string bits) {
        for (char& bit : bits)
            bit = bit == '1' ? '0' : '1';
        return bits;
    };
    std::string modules = "101";
    // The first digit is not drawn but picks the parity row. G is the inverted L read backwards:
    // for 0, "0001101" gives "1110010" and then "0100111".
    for (int i = 1; i <= 6; ++i) {
        const std::string l = kL[std::size_t(digits[std::size_t(i)] - '0')];
        const std::string r = inverted(l);
        const std::string g(r.rbegin(), r.rend());
        modules += kParity[std::size_t(digits[0] - '0')][i - 1] == 'L' ? l : g;
    }
    modules += "01010";
    for (int i = 7; i <= 12; ++i)
        modules += inverted(kL[std::size_t(digits[std::size_t(i)] - '0')]);
    modules += "101";
    // The code has 3 + 42 + 5 + 42 + 3 = 95 modules, so the picture is 95 * 3 + 2 * 36 = 357
    // pixels wide.
    constexpr int kModule = 3, kQuiet = 12 * kModule, kHeight = 120;
    media::CameraFrame frame = whiteFrame(int(modules.size()) * kModule + 2 * kQuiet, kHeight);
    for (std::size_t m = 0; m < modules.size(); ++m)
        if (modules[m] == '1')
            paint(frame, kQuiet + int(m) * kModule, 10, kModule, kHeight - 20, 0);
    writeFramePng(png, frame);
}

} // namespace testsupport
