/*
 * Encodes and decodes pictures through the codec and checks sizes, byte order and refusals. Small
 * pictures are made in memory, large and cut ones are written to a temporary directory and read
 * back as bytes. Refusals show up in three ways: no bitmap from a decode, an empty string from an
 * encode, and a flag that tells too large a picture from one that does not decode.
 */
#include "host/qt/QtImageCodec.h"
#include "support/FileBytes.h"
#include "support/LargePictures.h"
#include "support/TempDir.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace image_codec_host_test {

// The buffer writes straight into `out` and must be open before the image is saved to it.
std::string pngOf(const QImage& image)
{
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return out.toStdString();
}

TEST(QtImageCodecTest, DecodesToBgraPixelsAndRefusesDataThatIsNoPicture)
{
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    image.setPixelColor(2, 1, QColor(200, 100, 50));
    const qthost::QtImageCodec codec;
    const auto bitmap = codec.decode(pngOf(image));
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->width, 3);
    EXPECT_EQ(bitmap->height, 2);
    const std::size_t last = bitmap->offset(2, 1);
    // The last pixel was set to red 200, green 100, blue 50, so its bytes read 50, 100, 200 and
    // then 255 for full opacity.
    EXPECT_EQ((std::vector<int>{bitmap->bgra[last], bitmap->bgra[last + 1], bitmap->bgra[last + 2], bitmap->bgra[last + 3]}),
              (std::vector<int>{50, 100, 200, 255}));
    EXPECT_EQ(bitmap->bgra[0], 30);
    EXPECT_FALSE(codec.decode("<html>404</html>"));
    // A PNG's signature and header chunk take 33 bytes, so 30 bytes end inside the header.
    EXPECT_FALSE(codec.decode(pngOf(image).substr(0, 30)));
    EXPECT_FALSE(codec.decode(""));
}

TEST(QtImageCodecTest, JpegQualityTradesSizeAndPngRoundTrips)
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // The products wrap at 256, for example 7 * 37 = 259 gives 3, so neighbouring pixels differ
    // sharply and the JPEG quality has detail to trade away.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) image.setPixelColor(x, y, QColor((x * 37) % 256, (y * 53) % 256, (x * y) % 256));
    const qthost::QtImageCodec codec;
    const auto bitmap = codec.decode(pngOf(image));
    ASSERT_TRUE(bitmap);
    const std::string low = codec.encodeJpeg(*bitmap, 0.1), high = codec.encodeJpeg(*bitmap, 1.0);
    ASSERT_FALSE(low.empty());
    EXPECT_LT(low.size(), high.size());
    const auto back = codec.decode(codec.encodePng(*bitmap));
    ASSERT_TRUE(back);
    // PNG loses nothing, so the bytes must match exactly, which could not be asked of the JPEG.
    EXPECT_EQ(back->bgra, bitmap->bgra);
    EXPECT_TRUE(codec.encodeJpeg(ui::Bitmap{}, 0.5).empty());
}

// A photo larger than Qt reads whole (its 128 MB image limit) comes scaled to the side asked for, read at that
// size; a smaller one comes whole; a header stating too many pixels is refused as too large before any reading,
// and bytes that do not decode are refused as such.
TEST(QtImageCodecTest, APictureIsReadScaledToFitAndOneStatingTooManyPixelsIsRefusedUnread)
{
    TempDir dir;
    testsupport::writeLargePng(dir.path() / "square.png", 6000, 6000);
    testsupport::writeLargeJpeg(dir.path() / "wide.jpg", 6000, 3000);
    testsupport::writeLargePng(dir.path() / "small.png", 100, 50);
    // The header states 400 million pixels, over the limit of 120 million passed below; the cut
    // 100 by 100 picture is within it and fails for its missing data instead.
    testsupport::writeCutPng(dir.path() / "huge.png", 20000, 20000);
    testsupport::writeCutPng(dir.path() / "cut.png", 100, 100);
    struct Case {
        const char* file;
        int width, height;
        bool tooLarge;
    };
    const qthost::QtImageCodec codec;
    // The longer side becomes 1920 and the other follows: 6000 by 3000 scales by 0.32 to 1920 by
    // 960. The 100 by 50 picture already fits and is not enlarged. A width of 0 stands for no
    // bitmap expected.
    for (const Case& c : std::vector<Case>{{"square.png", 1920, 1920, false}, {"wide.jpg", 1920, 960, false},
                                           {"small.png", 100, 50, false}, {"huge.png", 0, 0, true},
                                           {"cut.png", 0, 0, false}}) {
        SCOPED_TRACE(c.file);
        const std::string bytes = testsupport::readFile(dir.path() / c.file);
        const auto fitted = codec.decodeFitting(bytes, 1920, 120'000'000);
        EXPECT_EQ(fitted.tooLarge, c.tooLarge);
        ASSERT_EQ(fitted.bitmap.has_value(), c.width > 0);
        if (!fitted.bitmap) continue;
        EXPECT_EQ(fitted.bitmap->width, c.width);
        EXPECT_EQ(fitted.bitmap->height, c.height);
        // The gradient survives the scaling: dark on the left, light on the right.
        const auto& pixels = fitted.bitmap->bgra;
        EXPECT_LT(pixels[fitted.bitmap->offset(0, c.height / 2)], 30);
        EXPECT_GT(pixels[fitted.bitmap->offset(c.width - 1, c.height / 2)], 225);
    }
    // 6000 by 6000 pixels at four bytes each are 144,000,000 bytes, more than 128 MB.
    EXPECT_FALSE(codec.decode(testsupport::readFile(dir.path() / "square.png"))) << "Qt's own reading refuses it whole";
    EXPECT_FALSE(codec.decodeFitting("<html>404</html>", 1920, 120'000'000).bitmap);
}

}  // namespace image_codec_host_test
