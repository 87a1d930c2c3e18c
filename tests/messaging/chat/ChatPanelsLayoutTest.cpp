// The chat's emoticon and more panels on a phone and on a tablet: the faces spread over the whole width in
// rows that stay inside the panel, a tablet's larger and in more columns, as far from the panel's left edge as
// from its right whatever the delete sign's width in the font; the more panel's pictures at least
// the phone's 60 points, whole inside their buttons with the titles below, all inside the panel.
#include "messaging/chat/ChatEmojiPanel.h"
#include "messaging/chat/ChatMorePanelView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "support/DeviceScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace chat_panels_layout_test {

using testsupport::DeviceScope;

struct DeviceCase {
    ui::Device device;
    int columns;
    double faceAtLeast, pictureAtLeast;
};

const DeviceCase kDevices[] = {{ui::Device::phone320x568(), 8, 24, 60}, {ui::Device::tablet768x1024(), 12, 40, 90}};

TEST(ChatPanelsLayoutTest, TheFacesSpreadOverTheWholeWidthInsideThePanel)
{
    for (const DeviceCase& c : kDevices) {
        SCOPED_TRACE(c.device.pixelSizeName());
        DeviceScope scope(c.device);
        const double width = c.device.screenSize().width;
        ChatEmojiPanel panel({0, 0, width, ChatEmojiPanel::height()});
        std::set<double> columns;
        double right = 0;
        for (const auto& view : panel.subviews()) {
            const auto* key = dynamic_cast<const ui::Button*>(view.get());
            ASSERT_NE(key, nullptr);
            const ui::Rect frame = key->frame();
            EXPECT_GE(frame.minY(), 0);
            EXPECT_LE(frame.maxY(), ChatEmojiPanel::height()) << key->title(ui::Normal);
            EXPECT_GE(key->titleLabel().font().size, c.faceAtLeast);
            EXPECT_GE(frame.height(), key->titleLabel().font().size) << "a face whole in its key";
            columns.insert(frame.minX());
            right = std::max(right, frame.maxX());
        }
        EXPECT_EQ(panel.subviews().size(), 36u) << "35 faces and the delete key";
        EXPECT_EQ(static_cast<int>(columns.size()), c.columns);
        EXPECT_DOUBLE_EQ(right, width) << "the last column ends at the panel's edge";
    }
}

// Faces 1.17 of their font size wide, as colour emoji are; the delete sign `sign` of it.
class SignMetrics : public ui::FontMetrics {
public:
    explicit SignMetrics(double sign) : sign_(sign) {}
    double widthOf(const std::string& utf8, const ui::Font& font) const override
    {
        return font.size * (utf8 == "⌫" ? sign_ : 1.17);
    }

private:
    double sign_;
};

TEST(ChatPanelsLayoutTest, TheGridsInkIsAsFarFromTheLeftEdgeAsFromTheRight)
{
    for (const DeviceCase& c : kDevices)
        for (double sign : {0.55, 1.17, 1.32, 1.6}) {
            SCOPED_TRACE(c.device.pixelSizeName() + " sign " + std::to_string(sign));
            DeviceScope scope(c.device);
            ui::FontMetrics::install(std::make_shared<SignMetrics>(sign));
            const double width = c.device.screenSize().width;
            ChatEmojiPanel panel({0, 0, width, ChatEmojiPanel::height()});
            // Each key's text is centred in it: the nearest ink to either edge gives that edge's margin.
            double left = width, right = width;
            for (const auto& view : panel.subviews()) {
                const auto& key = dynamic_cast<const ui::Button&>(*view);
                const ui::Rect frame = key.frame();
                const double ink = ui::FontMetrics::shared().inkWidthOf(key.currentTitle(), key.titleLabel().font());
                EXPECT_LE(ink, frame.width()) << key.currentTitle() << " whole in its key";
                left = std::min(left, frame.midX() - ink / 2);
                right = std::min(right, width - frame.midX() - ink / 2);
            }
            ui::FontMetrics::install(nullptr);
            EXPECT_GT(left, 0);
            EXPECT_NEAR(left, right, 0.01);
        }
}

TEST(ChatPanelsLayoutTest, TheMorePanelsPicturesAreAtLeastThePhonesWithTheirTitlesBelow)
{
    for (const DeviceCase& c : kDevices) {
        SCOPED_TRACE(c.device.pixelSizeName());
        DeviceScope scope(c.device);
        const double width = c.device.screenSize().width;
        ChatMorePanelView panel({0, 46, width, 80}, false);
        for (ui::Button* button : {&panel.photoButton(), &panel.takePicButton()}) {
            SCOPED_TRACE(button->name());
            const ui::Rect frame = button->frame();
            ASSERT_TRUE(button->image(ui::Normal));
            const ui::Size picture = button->image(ui::Normal)->size;
            EXPECT_GE(picture.width, c.pictureAtLeast);
            EXPECT_DOUBLE_EQ(picture.width, picture.height);
            const ui::Rect pictureBox = button->bounds().insetBy(button->imageEdgeInsets);
            EXPECT_LE(picture.height, pictureBox.height()) << "the picture whole above the title";
            EXPECT_LE(picture.width, pictureBox.width());
            EXPECT_LE(frame.maxY(), panel.frame().height());
            EXPECT_LE(frame.maxX(), width);
        }
        EXPECT_LT(panel.photoButton().frame().maxX(), panel.takePicButton().frame().minX());
    }
}

} // namespace chat_panels_layout_test
