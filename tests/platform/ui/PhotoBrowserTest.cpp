// The photo browser shows one picture at a time, pages with swipes and closes on a tap.
#include "MediaScreenTest.h"

#include "platform/ui/PhotoBrowserViewController.h"

namespace kittest {
namespace photo_browser_test {

using Swipe = ui::SwipeGestureRecognizer::Direction;

class PhotoBrowserTest : public MediaScreenTest {
protected:
    // Picture i is a plain grey of 0x20 * i per channel: 0x202020, 0x404040, 0x606060. Up to seven
    // pictures the colours fit into 24 bits; an eighth would carry beyond them and no longer match
    // what shownColour() reads.
    std::vector<std::string> pictures(int count)
    {
        std::vector<std::string> paths;
        for (int i = 1; i <= count; ++i)
            paths.push_back(picture(home() / "pictures" / (std::to_string(i) + ".png"), 0x202020u * i));
        return paths;
    }
    // The colour (0xRRGGBB) of the picture on show, once it has been read.
    std::uint32_t shownColour(ui::PhotoBrowserViewController& browser)
    {
        const auto& image = browser.photoView().image();
        // The pixels arrive later than the page change, so the loop has to run first. If they do
        // not come, 0xDEAD is returned, which is no grey and so fails the comparison.
        if (!driver().runUntil([&] { return image && image->pixels; })) return 0xDEAD;
        const auto& bgra = image->pixels->bgra;
        // The bytes lie in the order blue, green, red, so they are turned round here. The first
        // pixel is enough, as the pictures have one colour.
        return std::uint32_t(bgra[2]) << 16 | std::uint32_t(bgra[1]) << 8 | bgra[0];
    }
    // Indexes start at 0 but the picture numbers at 1, hence the + 1: index 2 gives 0x606060.
    static std::uint32_t colourOf(std::size_t index) { return 0x202020u * std::uint32_t(index + 1); }
};

TEST_F(PhotoBrowserTest, SwipesPageBetweenThePicturesAndStopAtTheEnds)
{
    const auto paths = pictures(3);
    auto browser = std::make_shared<ui::PhotoBrowserViewController>(paths);
    present(browser);
    ui::View& page = browser->view();
    // The walk starts at index 0. The third and the sixth swipe push against an end and must leave
    // the index alone, and the last one shows that paging goes on after that.
    const struct {
        Swipe swipe;
        std::size_t index;
    } steps[] = {{Swipe::Left, 1}, {Swipe::Left, 2}, {Swipe::Left, 2}, {Swipe::Right, 1},
                 {Swipe::Right, 0}, {Swipe::Right, 0}, {Swipe::Left, 1}};
    for (const auto& step : steps) {
        ASSERT_TRUE(driver().swipe(page, step.swipe));
        EXPECT_EQ(browser->currentIndex(), step.index);
        EXPECT_EQ(browser->currentPhoto(), paths[step.index]);
        EXPECT_EQ(shownColour(*browser), colourOf(step.index));
        EXPECT_EQ(browser->pageLabel().text(), std::to_string(step.index + 1) + " / 3");
    }
    EXPECT_TRUE(presenting()) << "a swipe does not close";
    EXPECT_FALSE(browser->pageLabel().isHidden());
}

TEST_F(PhotoBrowserTest, ATapClosesItAndItCanBeShownAgainWithOtherPictures)
{
    const auto paths = pictures(3);
    int closed = 0;
    auto browser = std::make_shared<ui::PhotoBrowserViewController>(std::vector<std::string>{"file://" + paths[0]});
    browser->setCloseHandler([&] { ++closed; });
    present(browser);
    EXPECT_EQ(browser->currentPhoto(), paths[0]) << "a file URL shows its file";
    EXPECT_EQ(shownColour(*browser), colourOf(0));
    EXPECT_TRUE(browser->pageLabel().isHidden()) << "no page count for one picture";
    ASSERT_TRUE(driver().tap(browser->view()));
    // Its result is not checked, since the page may or may not still take touches. What counts is
    // that the close handler runs once, as checked below.
    driver().tap(browser->view());  // a second tap while it leaves
    driver().advance(1);
    EXPECT_FALSE(presenting());
    EXPECT_EQ(closed, 1);

    // The same browser is used again with its close handler still set, so the second closing
    // brings the count to 2. With three pictures, start 7 is brought down to index 2.
    browser->setPhotos(paths, 7);
    present(browser);
    EXPECT_EQ(browser->currentIndex(), 2u) << "a start beyond the end shows the last";
    EXPECT_EQ(shownColour(*browser), colourOf(2));
    ASSERT_TRUE(driver().tap(browser->view()));
    driver().advance(1);
    EXPECT_FALSE(presenting());
    EXPECT_EQ(closed, 2);
}

}  // namespace photo_browser_test
} // namespace kittest
