/*
 * Checks that a picture can be made from bytes in memory through an installed codec and then shown
 * without a second decode. The fixture installs a counting codec for the whole process and removes
 * it afterwards, so each test begins with a fresh count. Image::fromBytes() reaches that codec,
 * and the tests read its counter and the shared pixel pointer to see how often work was done.
 */
#include "platform/ui/Image.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/ImageCodec.h"
#include "platform/ui/ImageView.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace picture_bytes_test {

// A codec for the test's own picture format "PIX W H", filled with one grey; it counts its decodes.
class CountingCodec : public ui::ImageCodec {
public:
    std::optional<ui::Bitmap> decode(std::string_view bytes) const override
    {
        // Counted before the bytes are looked at, so refused input counts too. The counter is
        // mutable because decode() is const.
        ++decodes;
        int w = 0, h = 0;
        // Both numbers must be read and be positive: "PIX 3" yields one number, and "PIX 0 10"
        // yields two but has no width. The bytes are copied first because sscanf needs a closing
        // zero, which a string_view does not promise.
        if (std::sscanf(std::string(bytes).c_str(), "PIX %d %d", &w, &h) != 2 || w <= 0 || h <= 0) return std::nullopt;
        ui::Bitmap b{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 0x80)};
        return b;
    }
    mutable int decodes = 0;
};

class PictureBytesTest : public ::testing::Test {
protected:
    PictureBytesTest() { ui::ImageCodec::install(codec); }
    ~PictureBytesTest() override { ui::ImageCodec::install(nullptr); }
    std::shared_ptr<CountingCodec> codec = std::make_shared<CountingCodec>();
};

TEST_F(PictureBytesTest, AnImageViewShowsPictureBytesDecodedOnce)
{
    const auto cover = ui::Image::fromBytes("PIX 240 320", 2);
    ASSERT_TRUE(cover.has_value());
    EXPECT_EQ(codec->decodes, 1);
    ASSERT_TRUE(cover->pixels);
    EXPECT_EQ(cover->pixels->width, 240);
    // The size in points is the pixels divided by the scale: 240 / 2 by 320 / 2.
    EXPECT_EQ(cover->size, (ui::Size{120, 160}));
    EXPECT_FALSE(cover->isEmpty());

    ui::ImageView view({10, 10, 0, 0}, cover);
    view.sizeToFit();
    EXPECT_EQ(view.frame(), (ui::Rect{10, 10, 120, 160}));
    // Copies share the decoded pixels; nothing is decoded again and no file is looked for.
    const ui::Image copy = *view.currentImage();
    EXPECT_EQ(copy.pixels, cover->pixels);
    EXPECT_EQ(codec->decodes, 1);
    EXPECT_TRUE(ui::ImageCatalog::shared().pathOf(copy).empty());
}

TEST_F(PictureBytesTest, UndecodableBytesAreRefused)
{
    for (const char* bytes : {"", "GIF89a", "PIX 0 10", "PIX 3"})
        EXPECT_FALSE(ui::Image::fromBytes(bytes).has_value()) << bytes;
    EXPECT_FALSE(ui::Image::fromBytes("PIX 2 2", 0).has_value()) << "no picture at a scale of zero";
    // The fixture's destructor clears the codec once more, which does no harm.
    ui::ImageCodec::install(nullptr);
    EXPECT_FALSE(ui::Image::fromBytes("PIX 2 2").has_value()) << "without a codec nothing decodes";
}

}  // namespace picture_bytes_test
