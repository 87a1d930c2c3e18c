// A text bubble measured with the host's own metrics shows a text that fits one line on one line, on either side
// and on either device: the bubble is as wide as the painter needs, also for a text whose last glyph reaches past
// its advance ("Hi Lucy, got it" ends in such a "t"), and its height is one line's.

#include "host/qt/QtFontMetrics.h"
#include "host/qt/QtTestApp.h"
#include "messaging/chat/ChatTestAccount.h"
#include "messaging/chat/ChatTextBubbleView.h"
#include "messaging/chat/MessageModelManager.h"
#include "platform/ui/Device.h"
#include "support/DeviceScope.h"
#include "support/ScreenTest.h"

namespace chattest {
namespace chat_text_bubble_fit_test {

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

TEST_F(ChatTextBubbleFitTest, TextsThatFitOneLineStayOnOneLineOnBothSides)
{
    const qthost::QtFontMetrics painter;
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        testsupport::DeviceScope scope(device);
        for (const char* text : {"Hi Lucy, got it", "Hello from Lucy", "Hi Lily, got it"}) {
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
            }
        }
    }
}

} // namespace chat_text_bubble_fit_test
} // namespace chattest
