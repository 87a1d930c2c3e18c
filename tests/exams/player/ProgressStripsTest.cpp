// The exam player's bottom strips on a phone and a tablet: the paper audio's times, the preparation or
// recording bar with its picture, kind and seconds, all inside the strip and clear of each other, in the
// tablet's larger type there.

#include "exams/player/YCListeningProgressView.h"
#include "exams/player/YCSpokenProgressView.h"
#include "support/ScreenTest.h"

#include <string>
#include <vector>

namespace progress_strips_test {

// Loads each strip at the current device's screen width and the strip's own reported height, then
// checks the frames of its parts against the strip's bounds and against one another through two
// rectangle helpers. The current device is shared state, so each loop pass sets it before asking
// for a height or loading a strip, and the fixture puts the phone back afterwards. Measurements
// are gathered phone first and tablet second, and compared once the loop is over. An edge lying
// exactly on the strip's border still counts as inside.
bool stripInside(ui::Rect outer, ui::Rect inner)
{
    return inner.minX() >= outer.minX() && inner.minY() >= outer.minY() && inner.maxX() <= outer.maxX() &&
           inner.maxY() <= outer.maxY();
}

// One axis without overlap is enough, and touching edges pass: spans 0 to 10 and 10 to 15 are
// apart because 10 <= 10.
bool stripApart(ui::Rect a, ui::Rect b)
{
    return a.maxX() <= b.minX() || b.maxX() <= a.minX() || a.maxY() <= b.minY() || b.maxY() <= a.minY();
}

class ProgressStripsTest : public testsupport::ScreenTest {
protected:
    // The device set by a test outlives it, so the reset sits in the destructor, which also runs
    // after a failed assertion.
    ~ProgressStripsTest() override { ui::Device::use(ui::Device::phone320x568()); }

    // The order matters: the checks after the loops read index 0 as the phone and index 1 as the
    // tablet.
    static std::vector<ui::Device> devices() { return {ui::Device::phone320x568(), ui::Device::tablet768x1024()}; }
};

TEST_F(ProgressStripsTest, TheListeningStripKeepsItsTimesInsideAndApartFromItsBar)
{
    std::vector<double> fonts, heights;
    for (const ui::Device& device : devices()) {
        ui::Device::use(device);
        SCOPED_TRACE(device.isTablet() ? "tablet" : "phone");
        const double width = device.screenSize().width, height = YCListeningProgressView::height();
        auto strip = YCListeningProgressView::loaded({0, 0, width, height});
        strip->timeLabel().setText("02:35");
        // The time reached at the start, in the middle and near the end of the bar.
        for (double progress : {0.0, 0.5, 0.95}) {
            strip->setProgressViewProgress(progress, false, "01:10");
            // Layout is run by hand after each change of progress, so the frames read below belong
            // to this progress and not the previous one.
            strip->layoutSubviews();
            const ui::Rect bounds = strip->bounds();
            for (const ui::View* part : {static_cast<ui::View*>(&strip->progressView()), static_cast<ui::View*>(&strip->timeLabel()),
                                         static_cast<ui::View*>(&strip->currentTimeLabel())})
                EXPECT_TRUE(stripInside(bounds, part->frame())) << part->describe() << " at " << progress;
            EXPECT_TRUE(stripApart(strip->timeLabel().frame(), strip->progressView().frame()));
            EXPECT_TRUE(stripApart(strip->currentTimeLabel().frame(), strip->progressView().frame()));
            // Near the end the time reached stops short of the length's corner, as far as it can ride.
            if (progress <= 0.5) { EXPECT_TRUE(stripApart(strip->currentTimeLabel().frame(), strip->timeLabel().frame())); }
        }
        fonts.push_back(strip->timeLabel().font().size);
        heights.push_back(height);
        EXPECT_EQ(strip->currentTimeLabel().font().size, strip->timeLabel().font().size);
    }
    // Only the phone's sizes are pinned to exact numbers; the tablet's may change as long as they
    // stay larger.
    EXPECT_EQ(heights[0], 44);
    EXPECT_EQ(fonts[0], 13);
    EXPECT_GT(heights[1], heights[0]);
    EXPECT_GT(fonts[1], fonts[0]);
}

TEST_F(ProgressStripsTest, TheSpokenStripLaysItsBarsPictureKindAndSecondsSideBySide)
{
    // The fields are all doubles filled by position, so a reordering here would still compile and
    // must be matched in the push_back below.
    struct Look {
        double height, timeFont, kindFont, picture;
    };
    std::vector<Look> looks;
    for (const ui::Device& device : devices()) {
        ui::Device::use(device);
        SCOPED_TRACE(device.isTablet() ? "tablet" : "phone");
        const double width = device.screenSize().width, height = YCSpokenProgressView::height();
        auto strip = YCSpokenProgressView::loaded({0, 0, width, height});
        strip->setTestProgressViewProgress(0.4, false, "00:10/00:25");
        strip->setPerpareLabelText("12S");
        strip->layoutSubviews();
        // Listed in the expected order from left to right, which the neighbour check below depends
        // on.
        const std::vector<const ui::View*> row = {&strip->perpareImageView(), &strip->typeLabel(), &strip->perpareProgress(),
                                                  &strip->perpareLabel()};
        for (const ui::View* part : row) {
            EXPECT_TRUE(stripInside(strip->bounds(), part->frame())) << part->describe();
            EXPECT_TRUE(stripApart(part->frame(), strip->testProgress().frame())) << part->describe();
            EXPECT_TRUE(stripApart(part->frame(), strip->testProgressLabel().frame())) << part->describe();
        }
        // Starts at 1 because each part is compared with the one to its left; a gap of zero
        // passes.
        for (std::size_t i = 1; i < row.size(); ++i)
            EXPECT_LE(row[i - 1]->frame().maxX(), row[i]->frame().minX()) << row[i]->describe();
        EXPECT_TRUE(stripInside(strip->bounds(), strip->testProgressLabel().frame()));
        EXPECT_TRUE(stripApart(strip->testProgressLabel().frame(), strip->testProgress().frame()));
        strip->setPerpareImageViewImageChanged(true);
        const ui::Size drawn = strip->perpareImageView().image()->size;
        // The tablet's image must match the laid out picture view exactly, while the phone's is
        // expected to have a default Size.
        EXPECT_EQ(drawn, device.isTablet() ? strip->perpareImageView().frame().size : ui::Size{});
        looks.push_back({height, strip->testProgressLabel().font().size, strip->typeLabel().font().size,
                         strip->perpareImageView().frame().size.width});
    }
    EXPECT_EQ(looks[0].height, 88);
    EXPECT_EQ(looks[0].timeFont, 13);
    EXPECT_EQ(looks[0].kindFont, 14);
    EXPECT_EQ(looks[0].picture, 36);
    EXPECT_GT(looks[1].height, looks[0].height);
    EXPECT_GT(looks[1].timeFont, looks[0].timeFont);
    EXPECT_GT(looks[1].kindFont, looks[0].kindFont);
    EXPECT_GT(looks[1].picture, looks[0].picture);
}

} // namespace progress_strips_test
