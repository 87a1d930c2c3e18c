// The lesson row and the shelf rows in their phone and tablet sizes.
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "listening/LessonCell.h"
#include "shell/ListenTableCell.h"
#include "shell/MainBookListCell.h"
#include "support/DeviceScope.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>
#include <utility>

namespace lesson_cell_test {

using testsupport::DeviceScope;

// Checks the sizes and layout of the lesson and shelf rows without a screen, by building the cells
// directly. A `DeviceScope` selects the phone or the tablet and has to be in place before a cell
// is made and its row height is asked for. Frames are meaningful only after `setFrame` and
// `layoutSubviews`, which the tests call themselves because no table does it for them.
TEST(ShelfRowsTest, PhoneAndTabletVariantsDifferInSizeOnly)
{
    struct Case {
        ui::Device device;
        double lessonRow, nameFont, buttonFont, bookRow, listenRow;
    };
    // The lesson row and its fonts double on the tablet (52 to 104, 16 to 32, 14 to 28), but the
    // shelf rows do not (96 to 188, 50 to 80), so no single factor gives the sizes.
    for (const Case& c : {Case{ui::Device::phone320x568(), 52, 16, 14, 96, 50},
                          Case{ui::Device::tablet768x1024(), 104, 32, 28, 188, 80}}) {
        DeviceScope scope(c.device);
        LessonCell cell;
        EXPECT_EQ(LessonCell::rowHeight(), c.lessonRow);
        EXPECT_EQ(cell.lessonNameLabel().font().size, c.nameFont);
        EXPECT_EQ(cell.statusButton().titleLabel().font().size, c.buttonFont);
        EXPECT_TRUE(cell.statusButton().titleLabel().font().bold);
        EXPECT_TRUE(cell.progressView().isHidden()) << "hidden until a download runs";
        EXPECT_TRUE(cell.percentLabel().isHidden());
        EXPECT_NE(cell.progressView().trackTintColor, ui::Color::whiteColor()) << "the track shows on the white row";
        EXPECT_EQ(cell.reuseIdentifier(), "LessonCellIdentifier");
        EXPECT_EQ(MainBookListCell::rowHeight(), c.bookRow);
        EXPECT_EQ(ListenTableCell::rowHeight(), c.listenRow);
    }
}

// A book's long name (edition, grade, term and kind) takes a second line on the shelf, a textbook's or a listening
// book's, before its end is cut, so "上册" and "下册" stay apart; a textbook's description follows below the name
// inside the row.
TEST(ShelfRowsTest, ALongBookNameTakesTwoLinesBeforeItIsCut)
{
    // The tablet's row is wider, so its name is longer: each name has to overflow one line on its
    // own device.
    const std::pair<ui::Device, std::string> cases[] = {
        {ui::Device::phone320x568(), "外研版（三年级起点）小学英语三年级上册"},
        {ui::Device::tablet768x1024(), "外研版（三年级起点）小学英语三年级上册同步听力练习"}};
    const ui::FontMetrics& metrics = ui::FontMetrics::shared();
    for (const auto& [device, name] : cases) {
        SCOPED_TRACE(device.pixelSizeName());
        DeviceScope scope(device);
        MainBookListCell cell;
        cell.setFrame({0, 0, device.screenSize().width, MainBookListCell::rowHeight()});
        cell.descriptionLabel().setText("三年级上学期的课本");
        cell.setBookName("英语三年级上册");
        cell.layoutSubviews();
        EXPECT_EQ(cell.bookNameLabel().numberOfLines(), 1) << "a short name keeps one line";
        // The short name's bottom edge is kept as the measure that the two-line label has to pass.
        const double oneLineBottom = cell.bookNameLabel().frame().maxY();

        cell.setBookName(name);
        cell.layoutSubviews();
        const ui::Label& label = cell.bookNameLabel();
        // The checks below mean something only for a name that overflows, so a name that fits ends
        // the test here.
        ASSERT_GT(metrics.widthOf(name, label.font()), label.frame().width()) << "too long for one line";
        EXPECT_EQ(label.numberOfLines(), 2);
        EXPECT_EQ(label.font(), MainBookListCell::nameFont()) << "in the name's own type";
        // Breaking the full name at the width the label really got gives exactly two lines, as
        // many as the label allows, so nothing is cut off.
        EXPECT_EQ(metrics.breakLines(name, label.font(), label.frame().width()).size(), 2u) << "shown whole";
        EXPECT_GE(label.frame().height(), 2 * metrics.lineHeight(label.font()));
        EXPECT_GT(label.frame().maxY(), oneLineBottom);
        EXPECT_GE(cell.descriptionLabel().frame().minY(), label.frame().maxY()) << "the description below the name";
        EXPECT_LE(cell.descriptionLabel().frame().maxY(), MainBookListCell::rowHeight()) << "inside the row";

        ListenTableCell listening;
        listening.setFrame({0, 0, device.screenSize().width, ListenTableCell::rowHeight()});
        listening.setBookName(name);
        listening.layoutSubviews();
        const ui::Label& listened = listening.bookNameLabel();
        EXPECT_EQ(listened.numberOfLines(), 2) << "a listening book's name too";
        EXPECT_EQ(metrics.breakLines(name, listened.font(), listened.frame().width()).size(), 2u);
        // Compares the bare height of two lines with the row, since a taller pair could not fit
        // wherever the label was placed.
        EXPECT_LE(2 * metrics.lineHeight(listened.font()), ListenTableCell::rowHeight()) << "inside the row";
    }
}

TEST(ShelfRowsTest, TheNameMovesUpForTheProgressBarAndItsPercentage)
{
    LessonCell cell;
    cell.setFrame({0, 0, 320, LessonCell::rowHeight()});
    // The percentage is cut, not rounded: 0.426 gives 42%, where rounding would give 43%. Without
    // progress the name returns to 11 and the percentage text is not compared.
    for (auto [progress, top, percent] : {std::tuple{std::optional(0.426), 7.0, "42%"},
                                          std::tuple{std::optional(1.0), 7.0, "100%"},
                                          std::tuple{std::optional<double>(), 11.0, ""}}) {
        // One cell goes through all three cases, so the last also checks that a used row hides its
        // bar again.
        cell.showProgress(progress);
        cell.layoutSubviews();
        EXPECT_EQ(cell.lessonNameLabel().frame().origin.y, top);
        EXPECT_EQ(cell.progressView().isHidden(), !progress);
        EXPECT_EQ(cell.percentLabel().isHidden(), !progress);
        if (progress) { EXPECT_EQ(cell.percentLabel().text(), percent); }
        // The percentage stands between the bar and the button: it may not overlap the button, and
        // the bar has to end before it starts.
        EXPECT_TRUE(cell.percentLabel().frame().intersection(cell.statusButton().frame()).isEmpty());
        EXPECT_LE(cell.progressView().frame().maxX(), cell.percentLabel().frame().minX());
    }
}

}  // namespace lesson_cell_test
