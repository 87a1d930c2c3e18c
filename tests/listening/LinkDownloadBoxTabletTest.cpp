// The download box of a scanned link on a phone and on a tablet: every part stays inside the box, the done
// mark sits on the progress line's middle, and a tablet shows a larger box with its texts in the tablet's type.
#include "listening/LinkDownloadBox.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "support/DeviceScope.h"
#include "support/ScreenTest.h"

#include <gtest/gtest.h>

namespace link_download_box_tablet_test {

class LinkDownloadBoxTabletTest : public testsupport::ScreenTest {};

TEST_F(LinkDownloadBoxTabletTest, PartsStayInsideAndATabletShowsALargerBoxInItsType)
{
    double phoneWidth = 0, phoneName = 0;
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        testsupport::DeviceScope scope(device);
        const std::string name = device.pixelSizeName();
        auto box = LinkDownloadBox::make();
        const ui::Size size = box->bounds().size;
        for (const auto& part : box->subviews()) {
            const ui::Rect frame = part->frame();
            EXPECT_GE(frame.minX(), 0) << name << ": " << part->describe();
            EXPECT_GE(frame.minY(), 0) << name << ": " << part->describe();
            EXPECT_LE(frame.maxX(), size.width) << name << ": " << part->describe();
            EXPECT_LE(frame.maxY(), size.height) << name << ": " << part->describe();
        }
        EXPECT_NEAR(box->doneImageView().frame().midY(), box->progressLabel().frame().midY(), 0.5) << name;
        if (!device.isTablet()) {
            phoneWidth = size.width;
            phoneName = box->nameLabel().font().size;
            continue;
        }
        EXPECT_GE(size.width, phoneWidth * 1.3) << "a tablet's box is not phone-sized";
        EXPECT_GE(box->nameLabel().font().size, phoneName * 1.25);
        EXPECT_GE(box->progressLabel().font().size, 20);
        EXPECT_GE(box->cancelBtn().titleLabel().font().size, 24);
    }
}

} // namespace link_download_box_tablet_test
