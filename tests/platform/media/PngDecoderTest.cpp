// PNG pictures from outside: a whole picture decodes to its exact pixels; a cut or damaged one is refused.
#include "platform/media/PictureDecoder.h"
#include "platform/media/PngDecoder.h"

#include <gtest/gtest.h>

#include <png.h>

#include <string>
#include <vector>

namespace media {
namespace png_decoder_test {

constexpr int kWidth = 5;
constexpr int kHeight = 3;

std::vector<std::uint8_t> pixels()
{
    std::vector<std::uint8_t> rgba(kWidth * kHeight * 4);
    for (std::size_t i = 0; i < rgba.size(); ++i)
        rgba[i] = static_cast<std::uint8_t>(i * 29 + 7);
    return rgba;
}

std::string encode()
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = kWidth;
    image.height = kHeight;
    image.format = PNG_FORMAT_RGBA;
    const auto rgba = pixels();
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, rgba.data(), 0, nullptr);
    std::string out(size, '\0');
    EXPECT_TRUE(png_image_write_to_memory(&image, out.data(), &size, 0, rgba.data(), 0, nullptr));
    out.resize(size);
    return out;
}

TEST(PngDecoderTest, AWholePictureDecodesToItsExactPixels)
{
    const std::string png = encode();
    const auto size = PngDecoder::size(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, kWidth);
    EXPECT_EQ(size->height, kHeight);
    const auto picture = PictureDecoder::decode(png, kWidth * kHeight);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->rgba, pixels());
    EXPECT_FALSE(PictureDecoder::decode(png, kWidth * kHeight - 1)) << "over the budget";
}

TEST(PngDecoderTest, CutOrDamagedPicturesAreRefused)
{
    const std::string png = encode();
    const std::size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    std::string badSum = png;
    badSum[data + 4] = static_cast<char>(badSum[data + 4] ^ 0x40);  // the first byte of the data, under its checksum
    // An empty data chunk ahead of the real one is allowed: the data runs on across them.
    std::string emptyChunkFirst = png;
    emptyChunkFirst.insert(data - 4, std::string("\0\0\0\0IDAT\x35\xAF\x06\x1E", 12));
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"whole", png, true},
        {"cut in its data", png.substr(0, data + 10), false},
        {"data under a wrong checksum", badSum, false},
        {"the signature alone", png.substr(0, 8), false},
        {"an empty data chunk first", emptyChunkFirst, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PictureDecoder::decode(c.bytes, 1 << 20).has_value(), c.decodes) << c.what;
}

} // namespace png_decoder_test
} // namespace media
