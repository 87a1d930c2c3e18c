// The lesson row and the shelf rows in their phone and tablet sizes.
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "listening/LessonCell.h"
#include "shell/ListenTableCell.h"
#include "shell/MainBookListCell.h"
#include "support/DeviceScope.h"

#include <gtest/gtest.h>

#include <optional>
#include <tuple>

namespace lesson_cell_test {

using testsupport::DeviceScope;

TEST(ShelfRowsTest, PhoneAndTabletVariantsDifferInSizeOnly)
{
    struct Case {
        ui::Device device;
        double lessonRow, nameFont, buttonFont, bookRow, listenRow;
    };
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

TEST(ShelfRowsTest, TheNameMovesUpForTheProgressBarAndItsPercentage)
{
    LessonCell cell;
    cell.setFrame({0, 0, 320, LessonCell::rowHeight()});
    for (auto [progress, top, percent] : {std::tuple{std::optional(0.426), 7.0, "42%"},
                                          std::tuple{std::optional(1.0), 7.0, "100%"},
                                          std::tuple{std::optional<double>(), 11.0, ""}}) {
        cell.showProgress(progress);
        cell.layoutSubviews();
        EXPECT_EQ(cell.lessonNameLabel().frame().origin.y, top);
        EXPECT_EQ(cell.progressView().isHidden(), !progress);
        EXPECT_EQ(cell.percentLabel().isHidden(), !progress);
        if (progress) { EXPECT_EQ(cell.percentLabel().text(), percent); }
        EXPECT_TRUE(cell.percentLabel().frame().intersection(cell.statusButton().frame()).isEmpty());
        EXPECT_LE(cell.progressView().frame().maxX(), cell.percentLabel().frame().minX());
    }
}

}  // namespace lesson_cell_test
