// Pictures from outside with damaged tables or chunks (the fuzzer's findings): refused, and read no
// further than their bytes.
#include "core/transfer/EncodedImage.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmissing-field-initializers"
#pragma GCC diagnostic ignored "-Wsign-compare"
#include <stb/stb_image_write.h>
#pragma GCC diagnostic pop

#include <string>
#include <vector>

namespace encoded_image_test {

std::string smallJpeg()
{
    const int width = 6, height = 4;
    std::vector<unsigned char> pixels(width * height * 3);
    for (std::size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = static_cast<unsigned char>(i * 37);
    std::string out;
    const auto append = [](void* context, void* data, int size) {
        static_cast<std::string*>(context)->append(static_cast<const char*>(data), static_cast<std::size_t>(size));
    };
    stbi_write_jpg_to_func(append, &out, width, height, 3, pixels.data(), 80);
    return out;
}

// `jpeg` with one more Huffman table segment right after its start marker: a DC table of `codes`
// codes (255 of 16 bits, the rest of 15), which the picture's own tables replace later.
std::string withTable(std::string jpeg, unsigned codes)
{
    const unsigned length = 2 + 17 + codes;
    std::string segment = {'\xFF', '\xC4', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF), '\0'};
    std::string counts(16, '\0');
    counts[15] = static_cast<char>(codes < 255 ? codes : 255);
    counts[14] = static_cast<char>(codes < 255 ? 0 : codes - 255);
    segment += counts + std::string(codes, '\0');
    jpeg.insert(2, segment);
    return jpeg;
}

TEST(EncodedImageTest, JpegHuffmanTablesOfMoreThan256CodesAreRefused)
{
    const std::string jpeg = smallJpeg();
    ASSERT_TRUE(EncodedImage::decode(jpeg));
    EXPECT_TRUE(EncodedImage::decode(withTable(jpeg, 256))) << "the largest table a picture may hold";
    for (unsigned codes : {257u, 300u, 510u})
        EXPECT_FALSE(EncodedImage::decode(withTable(jpeg, codes))) << codes << " codes";
}

// A scan that decodes with a Huffman table no segment defined (a decoder once read its never cleared
// table memory for it). The picture's own tables are slots 0 and 1; its scan is pointed at slot 3 for
// the first component's AC or DC table.
TEST(EncodedImageTest, JpegScansWithUndefinedHuffmanTablesAreRefused)
{
    const std::string jpeg = smallJpeg();
    ASSERT_TRUE(EncodedImage::decode(jpeg));
    const std::size_t scan = jpeg.find("\xFF\xDA");
    ASSERT_NE(scan, std::string::npos);
    const std::size_t firstTables = scan + 6;  // marker, length, component count, component id
    for (const char tables : {'\x03', '\x30'}) {
        std::string changed = jpeg;
        changed[firstTables] = tables;
        EXPECT_FALSE(EncodedImage::decode(changed)) << static_cast<int>(tables);
    }
}

// A PNG whose data chunk states a length beyond the file: refused, without a buffer of that length (a
// decoder once grew one to 2 GB for a few bytes).
TEST(EncodedImageTest, PngChunksLongerThanTheFileAreRefused)
{
    const std::string png = TestImages::png(8, 8);
    ASSERT_TRUE(EncodedImage::decode(png));
    const std::size_t data = png.find("IDAT");
    ASSERT_NE(data, std::string::npos);
    for (const std::string& length : {std::string("\x3F\xFF\xFF\xF0", 4), std::string("\x00\x01\x00\x00", 4)}) {
        std::string claiming = png;
        claiming.replace(data - 4, 4, length);
        EXPECT_FALSE(EncodedImage::decode(claiming));
    }
}

}  // namespace encoded_image_test
