// The picture loader reads files off the main thread into small pictures, shares readings and keeps the newest.
#include "MediaScreenTest.h"

#include "platform/ui/PictureFileLoader.h"

namespace kittest {
namespace picture_file_loader_test {

TEST(PictureFileLoaderShrinkTest, BlocksAreAveragedUntilTheLongerSideFits)
{
    // 4 × 2 pixels: grey levels 0, 40, 80, 120 on top, 200 below.
    ui::Bitmap bitmap{4, 2, {}};
    // Pixels are pushed row by row with four bytes each, the fourth being the opaque alpha. The
    // colour bytes of a pixel are equal, so checking one of them is enough.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            for (int c = 0; c < 4; ++c) bitmap.bgra.push_back(std::uint8_t(c == 3 ? 255 : y ? 200 : 40 * x));
    // A limit of 3 halves the 4 × 2 picture, as blocks have whole sides: the first 2 × 2 block
    // gives 440 / 4 = 110. A limit of 1 needs blocks of 4, of which just two rows exist, so 1040 /
    // 8 = 130.
    const struct {
        int longestSide, width, height;
        std::uint8_t first;
    } cases[] = {{4, 4, 2, 0}, {100, 4, 2, 0}, {3, 2, 1, (0 + 40 + 200 + 200) / 4}, {2, 2, 1, 110},
                 {1, 1, 1, (0 + 40 + 80 + 120 + 4 * 200) / 8}};  // the block is cut at the bottom
    for (const auto& c : cases) {
        const ui::Bitmap small = bitmap.shrunk(c.longestSide);
        EXPECT_EQ(small.width, c.width) << c.longestSide;
        EXPECT_EQ(small.height, c.height) << c.longestSide;
        EXPECT_EQ(small.bgra[0], c.first) << c.longestSide;
        EXPECT_EQ(small.bgra[3], 255) << c.longestSide;
    }
}

class PictureFileLoaderTest : public MediaScreenTest {};

TEST_F(PictureFileLoaderTest, ReadsOffTheMainThreadSharesReadingsAndKeepsTheNewest)
{
    const auto a = picture(home() / "a.png", 0xFF0000), b = picture(home() / "b.png"), c = picture(home() / "c.png");
    // As the checks below show, pictures come out at most 3 pixels long, at a scale of 2, and two
    // of them are kept. A file of 6 × 4 pixels thus becomes 3 × 2 pixels, or 1.5 × 1 points.
    ui::PictureFileLoader loader(3, 2, 2);
    std::vector<std::optional<ui::Image>> got;
    // Failures are recorded as empty entries, so the size of `got` counts the answers, good or
    // bad.
    const auto record = [&](std::optional<ui::Image> picture) { got.push_back(std::move(picture)); };
    loader.load(a, record);
    loader.load(a, record);
    EXPECT_TRUE(got.empty()) << "never at once from the file";
    ASSERT_TRUE(driver().runUntil([&] { return got.size() == 2; }));
    ASSERT_TRUE(got[0] && got[0]->pixels);
    EXPECT_EQ(got[0]->pixels, got[1]->pixels) << "one reading for both";
    EXPECT_EQ(got[0]->pixels->width, 3) << "6 × 4 pixels halved";
    EXPECT_EQ(got[0]->size, (ui::Size{1.5, 1}));
    EXPECT_EQ(got[0]->pixels->bgra[2], 255);

    loader.load(a, record);
    EXPECT_EQ(got.size(), 3u) << "from memory at once";
    // No callback is given: these loads just fill the memory. With room for two, b and c push out
    // a.
    loader.load(b, {});
    loader.load(c, {});
    ASSERT_TRUE(driver().runUntil([&] { return loader.cached(b) && loader.cached(c); }));
    EXPECT_FALSE(loader.cached(a)) << "only the newest two stay";

    loader.load((home() / "missing.png").string(), record);
    // A file that cannot be read still gets its answer, an empty one, so a caller is not left
    // waiting.
    ASSERT_TRUE(driver().runUntil([&] { return got.size() == 4; }));
    EXPECT_FALSE(got[3]);
}

}  // namespace picture_file_loader_test
} // namespace kittest
