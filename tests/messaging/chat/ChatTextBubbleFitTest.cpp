// A text bubble measured with the host's own metrics shows its whole text as the host paints it, on either side and
// on either device: a text that fits one line stays on one line, the bubble is as wide as the painter needs, also
// for a text whose last glyph reaches past its advance ("Hi Lucy, got it" ends in such a "t", and a lone "W" is
// all such a glyph), and its height is one line's; the label paints all the ink the text has on a wide line.

#include "host/qt/QtFontMetrics.h"
#include "host/qt/QtTestApp.h"
#include "host/qt/ViewPainter.h"
#include "messaging/chat/ChatTestAccount.h"
#include "messaging/chat/ChatTextBubbleView.h"
#include "messaging/chat/MessageModelManager.h"
#include "platform/ui/Device.h"
#include "support/DeviceScope.h"
#include "support/ScreenTest.h"

#include <QImage>
#include <QPainter>
#include <cmath>

namespace chattest {
namespace chat_text_bubble_fit_test {

// The dark pixels of `label` as the host paints it, at two pixels a point.
int inkPixels(const ui::Label& label)
{
    const ui::Rect frame = label.frame();
    QImage image(static_cast<int>(std::ceil(frame.width() * 2)), static_cast<int>(std::ceil(frame.height() * 2)),
                 QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(2, 2);
    painter.translate(-frame.minX(), -frame.minY());
    qthost::ViewPainter::paint(painter, label);
    painter.end();
    int dark = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 160 ? 1 : 0;
    return dark;
}

// The ink of `text` in `font` on a line far wider than it needs.
int inkOnAWideLine(const std::string& text, const ui::Font& font, double height)
{
    ui::Label wide({0, 0, 300, height}, text);
    wide.setFont(font);
    return inkPixels(wide);
}

class ChatTextBubbleFitTest : public testsupport::ScreenTest {
protected:
    ChatTextBubbleFitTest()
    {
        hosttest::qtApp();
        ui::FontMetrics::install(std::make_shared<qthost::QtFontMetrics>());
        svc::ImClient::setShared(im);
        setAccountName(kAccount);
    }
    ~ChatTextBubbleFitTest() override
    {
        svc::ImClient::setShared(nullptr);
        ui::FontMetrics::install(nullptr);
    }

    std::shared_ptr<SignedInImClient> im = std::make_shared<SignedInImClient>();
};

TEST_F(ChatTextBubbleFitTest, TextsThatFitOneLineStayOnOneLineOnBothSidesAndShowAllTheirInk)
{
    const qthost::QtFontMetrics painter;
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        testsupport::DeviceScope scope(device);
        for (const char* text : {"Hi Lucy, got it", "Hello from Lucy", "Hi Lily, got it", "W", "M", "@", "一", "f",
                                 "\xF0\x9F\x98\x8A", "WW", "Ok", "W?", "好W"}) {
            for (const char* from : {kMe, kLucy}) {
                const auto model = MessageModelManager::modelWithMessage(
                    messageFrom(from, svc::ImMessageBody::textBody(text)));
                auto bubble = std::make_shared<ChatTextBubbleView>();
                bubble->setModel(model);
                bubble->setFrame({{0, 0}, bubble->sizeThatFits({})});
                bubble->layoutIfNeeded();
                const auto* label = dynamic_cast<const ui::Label*>(bubble->viewNamed("bubbleText"));
                ASSERT_NE(label, nullptr);
                const std::string where = std::string(text) + " from " + from + " on " + device.pixelSizeName();
                EXPECT_EQ(painter.breakLines(text, label->font(), label->bounds().width()).size(), 1u) << where;
                EXPECT_LE(label->bounds().height(), painter.lineHeight(label->font()) + 0.5) << where;
                EXPECT_LE(bubble->frame().width(), ChatBubbleBaseView::maxContentWidth() + 30) << where;
                const int shown = inkPixels(*label);
                const int whole = inkOnAWideLine(text, label->font(), label->bounds().height());
                EXPECT_GT(whole, 0) << where;
                EXPECT_GE(shown, whole * 9 / 10) << where << ": the bubble shows " << shown << " of " << whole;
            }
        }
    }
}

} // namespace chat_text_bubble_fit_test
} // namespace chattest
