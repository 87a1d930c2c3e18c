// The gallery menu's rows on a phone and a tablet: the row grows with the screen's width and its title's type
// with it; the title's label must hold a whole line of that type inside the row, or its glyphs are cut.
#include "dubbing/YCFilmVoiceTableViewCell.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCFilmVoiceViewController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextMetrics.h"
#include "support/DeviceScope.h"

#include <gtest/gtest.h>

namespace gallery_menu_row_test {

TEST(GalleryMenuRowTest, TheTitleHoldsAWholeLineOfItsTypeInsideTheRowOnEveryDevice)
{
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        testsupport::DeviceScope scope(device);
        auto menu = std::make_shared<YCFilmVoiceViewController>();
        ui::TableView table({0, 0, device.screenSize().width, device.screenSize().height});
        const double height = *menu->heightForRow(table, {0, 0});
        YCFilmVoiceTableViewCell row;
        row.setFrame({0, 0, device.screenSize().width, height});
        row.setContent("yc_filemVoice_most", "最热配音", height);
        const ui::Label& title = row.titleLabel();
        const double line = ui::TextMetrics().lineSize(title.text(), title.font()).height;
        EXPECT_GE(title.frame().size.height, line) << device.pixelSizeName();
        EXPECT_GE(title.frame().origin.y, 0) << device.pixelSizeName();
        EXPECT_LE(title.frame().origin.y + title.frame().size.height, height) << device.pixelSizeName();
        EXPECT_GE(title.font().size, device.isTablet() ? 60 : 30) << device.pixelSizeName();
    }
}

TEST(GalleryMenuRowTest, TheThreeBannersStandWholeOnTheScreenInTheirPicturesShape)
{
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        testsupport::DeviceScope scope(device);
        const ui::Size screen = device.screenSize();
        auto menu = std::make_shared<YCFilmVoiceViewController>();
        ui::TableView table({0, 0, screen.width, screen.height});
        const double height = *menu->heightForRow(table, {0, 0});
        EXPECT_LE(YCGalleryViews::titleHeight() + 3 * height, screen.height) << device.pixelSizeName();
        YCFilmVoiceTableViewCell row;
        row.setFrame({0, 0, screen.width, height});
        row.setContent("yc_filemVoice_best", "最佳配音", height);
        const ui::Rect banner = row.typeImageView().frame();
        EXPECT_GE(banner.origin.x, 0) << device.pixelSizeName();
        EXPECT_LE(banner.origin.x + banner.size.width, screen.width) << device.pixelSizeName();
        EXPECT_NEAR(banner.origin.x, screen.width - banner.origin.x - banner.size.width, 0.01) << "centred";
        // Drawn in the shape of the 600 by 270 picture, neither stretched across nor squeezed.
        EXPECT_NEAR(banner.size.width / banner.size.height, 600.0 / 270, 0.01) << device.pixelSizeName();
        EXPECT_GE(banner.size.width, screen.width * 0.85) << "the banner uses the width";
    }
}

} // namespace gallery_menu_row_test
