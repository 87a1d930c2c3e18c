// JPEG pictures from outside: a picture decodes whole or is refused. Damaged data the library would show in
// part (cut short, codes no table holds) is refused; harmless oddities are read past; a progressive picture
// of more scans than any encoder writes is refused before it takes minutes.
#include "platform/media/JpegDecoder.h"
#include "platform/media/PictureDecoder.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <jpeglib.h>

#include <string>
#include <vector>

namespace media {
namespace jpeg_decoder_test {

// A grey gradient of `width` x `height`, written by libjpeg; progressive with `scans` when any are given.
std::string encode(int width, int height, const std::vector<jpeg_scan_info>& scans = {})
{
    jpeg_compress_struct info{};
    jpeg_error_mgr errors{};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = static_cast<JDIMENSION>(width);
    info.image_height = static_cast<JDIMENSION>(height);
    info.input_components = 1;
    info.in_color_space = JCS_GRAYSCALE;
    jpeg_set_defaults(&info);
    if (!scans.empty()) {
        info.scan_info = scans.data();
        info.num_scans = static_cast<int>(scans.size());
    }
    jpeg_start_compress(&info, TRUE);
    std::vector<unsigned char> row(static_cast<std::size_t>(width));
    while (info.next_scanline < info.image_height) {
        for (int x = 0; x < width; ++x)
            row[std::size_t(x)] = static_cast<unsigned char>((x * 255 / width + info.next_scanline * 3) & 0xFF);
        JSAMPROW rows[] = {row.data()};
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    std::string out(reinterpret_cast<const char*>(buffer), size);
    std::free(buffer);
    return out;
}

// A progressive script of `2 * 64` scans: each coefficient alone, its top bits first and its last bit after.
std::vector<jpeg_scan_info> everyCoefficientInTwoScans()
{
    std::vector<jpeg_scan_info> scans;
    for (int k = 0; k < 64; ++k) {
        scans.push_back({1, {0, 0, 0, 0}, k, k, 0, 1});
        scans.push_back({1, {0, 0, 0, 0}, k, k, 1, 0});
    }
    return scans;
}

std::size_t scanStart(const std::string& jpeg)
{
    const std::size_t marker = jpeg.find("\xFF\xDA");
    const auto byte = [&jpeg](std::size_t at) { return static_cast<std::size_t>(static_cast<unsigned char>(jpeg[at])); };
    return marker + 2 + (byte(marker + 2) << 8 | byte(marker + 3));
}

TEST(JpegDecoderTest, AWholePictureDecodesToItsPixels)
{
    const std::string jpeg = encode(37, 21);
    const auto size = JpegDecoder::size(jpeg);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 37);
    EXPECT_EQ(size->height, 21);
    const auto picture = PictureDecoder::decode(jpeg, 37 * 21);
    ASSERT_TRUE(picture);
    ASSERT_EQ(picture->rgba.size(), 37u * 21 * 4);
    const auto at = [&picture](int x, int y, int channel) {
        return picture->rgba[std::size_t(y * 37 + x) * 4 + std::size_t(channel)];
    };
    EXPECT_NEAR(at(36, 0, 0), 36 * 255 / 37, 12) << "grey: red";
    EXPECT_NEAR(at(36, 0, 2), 36 * 255 / 37, 12) << "grey: blue";
    EXPECT_EQ(at(36, 0, 3), 255) << "opaque";
    EXPECT_FALSE(PictureDecoder::decode(jpeg, 37 * 21 - 1)) << "over the budget";
}

// The fuzzer's finding was of the second kind: a code no table holds, which made the previous decoder index
// before its tables.
TEST(JpegDecoderTest, DamagedPicturesAreRefusedAndHarmlessOdditiesReadPast)
{
    const std::string jpeg = encode(64, 48);
    const std::size_t data = scanStart(jpeg);
    std::string cut = jpeg.substr(0, data + (jpeg.size() - data) / 2);
    std::string badCodes = jpeg;
    for (std::size_t i = data + 8; i + 1 < data + 40; i += 2)
        badCodes.replace(i, 2, "\xFF\x00", 2);  // sixteen ones: the code no table may hold
    std::string noScan = jpeg.substr(0, jpeg.find("\xFF\xDA")) + "\xFF\xD9";
    std::string strayBytes = jpeg;
    strayBytes.insert(strayBytes.size() - 2, "junk");
    struct Case {
        const char* what;
        std::string bytes;
        bool decodes;
    };
    const Case cases[] = {
        {"whole", jpeg, true},
        {"cut in its scan", cut, false},
        {"codes no table holds", badCodes, false},
        {"tables but no picture", noScan, false},
        {"only the start marker", jpeg.substr(0, 3), false},
        {"stray bytes before its end marker", strayBytes, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JpegDecoder::decode(c.bytes, 1 << 20).has_value(), c.decodes) << c.what;
    }
}

TEST(JpegDecoderTest, ProgressivePicturesOfMoreScansThanEncodersWriteAreRefused)
{
    const auto script = everyCoefficientInTwoScans();
    ASSERT_GT(script.size(), std::size_t(JpegDecoder::kMaxScans));
    const std::vector<jpeg_scan_info> fewer(script.begin(), script.begin() + JpegDecoder::kMaxScans);
    EXPECT_TRUE(JpegDecoder::decode(encode(16, 16, fewer), 1 << 20)) << "as many scans as allowed";
    EXPECT_FALSE(JpegDecoder::decode(encode(16, 16, script), 1 << 20));
}

} // namespace jpeg_decoder_test
} // namespace media
