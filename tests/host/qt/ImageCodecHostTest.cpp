#include "host/qt/QtImageCodec.h"

#include <QBuffer>
#include <QImage>
#include <gtest/gtest.h>

namespace image_codec_host_test {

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
    EXPECT_EQ((std::vector<int>{bitmap->bgra[last], bitmap->bgra[last + 1], bitmap->bgra[last + 2], bitmap->bgra[last + 3]}),
              (std::vector<int>{50, 100, 200, 255}));
    EXPECT_EQ(bitmap->bgra[0], 30);
    EXPECT_FALSE(codec.decode("<html>404</html>"));
    EXPECT_FALSE(codec.decode(pngOf(image).substr(0, 30)));
    EXPECT_FALSE(codec.decode(""));
}

TEST(QtImageCodecTest, JpegQualityTradesSizeAndPngRoundTrips)
{
    QImage image(64, 64, QImage::Format_ARGB32);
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
    EXPECT_EQ(back->bgra, bitmap->bgra);
    EXPECT_TRUE(codec.encodeJpeg(ui::Bitmap{}, 0.5).empty());
}

}  // namespace image_codec_host_test
