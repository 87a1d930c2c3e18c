// The QR scanner presented over a screen: only QR codes inside the rectangle of interest, delivered once before
// it dismisses itself; back without a call; no camera; a delegate without the callback; the moving line.
#include "cardscan/screens/ScanQRViewController.h"
#include "platform/media/Camera.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "support/CodePictures.h"
#include "support/ScreenTest.h"
#include "support/media/FakeMediaDevices.h"

#include <cmath>

namespace scan_q_r_screen_test {

// Keeps every delivered text in order, so a test can check both what arrived and how often the
// scanner called back.
class Heard : public scanQRDelegate {
public:
    void comeFromScanWithInfo(const std::string& info) override { texts.push_back(info); }
    std::vector<std::string> texts;
};

class ScanQRScreenTest : public testsupport::ScreenTest {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so without the command the test
        // that needs no picture is skipped as well.
        if (!testsupport::haveQrEncoder()) GTEST_SKIP() << "the qrencode command is not installed";
    }
    // A QR code in the middle of a square picture, or in its top left corner.
    std::string code(const std::string& name, const std::string& text, bool corner = false)
    {
        // The name becomes the file name, so two codes drawn in one test need different names or
        // the second overwrites the first.
        const auto png = home() / (name + ".png");
        EXPECT_TRUE(testsupport::writeQrPngAt(png, text, 600, corner ? 0 : 240, corner ? 0 : 240));
        return png.string();
    }
    void shots(const std::vector<std::string>& paths)
    {
        std::vector<media::FakeShot> list;
        for (const auto& path : paths) list.push_back({path});
        // Half a second for each picture; the advances in the tests are chosen to fit this pace.
        media().setCameraShots(list, 0.5);
    }
    // Presents a scanner over a plain screen.
    void present(std::weak_ptr<scanQRDelegate> delegate)
    {
        // Host and scanner are made anew on each call, so one test can present twice without state
        // left from the first scan.
        host = std::make_shared<ui::ViewController>();
        driver().showRoot(host);
        scanner = std::make_shared<ScanQRViewController>();
        // The scanner gets a weak pointer, so the caller must keep the delegate alive for as long
        // as a delivery is expected; the heard member lives as long as the fixture.
        scanner->setDelegate(std::move(delegate));
        host->presentViewController(scanner, true);
        driver().advance(0.5);  // in place: the camera starts and shows its first picture
    }
    bool presented() const { return host->presentedViewController() == scanner.get(); }

    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
    std::shared_ptr<ui::ViewController> host;
    std::shared_ptr<ScanQRViewController> scanner;
};

TEST_F(ScanQRScreenTest, ABarCodeThenAQrCodeDeliversOnlyTheQrTextOnce)
{
    const auto bars = home() / "ean.png";
    // Twelve digits are given; the thirteenth of an EAN-13 is a check digit. Here the weighted sum
    // is 26 + 3 × 34 = 128, so it is 2.
    testsupport::writeEan13Png(bars, "690123456789");
    shots({bars.string(), code("link", "http://127.0.0.1:8080/m/Unit%203.part.mp3")});
    present(heard);
    ASSERT_TRUE(scanner->isReading());
    EXPECT_EQ(media().camera()->rectOfInterest(), ScanQRViewController::kRectOfInterest);
    EXPECT_TRUE(heard->texts.empty());
    EXPECT_TRUE(presented());
    // Long enough for the second picture to come up after the bar code, which has been ignored up
    // to here.
    driver().advance(0.6);
    EXPECT_EQ(heard->texts, std::vector<std::string>{"http://127.0.0.1:8080/m/Unit%203.part.mp3"});
    // The text is kept as it was read: the %20 is not decoded into a space.
    EXPECT_EQ(scanner->downloadUrl(), heard->texts.front());
    EXPECT_FALSE(scanner->isReading());
    // Leaves time for the dismissal to end and for a second delivery to show itself, if there were
    // one.
    driver().advance(2);
    EXPECT_EQ(heard->texts.size(), 1u) << "once";
    EXPECT_EQ(host->presentedViewController(), nullptr) << "dismissed itself";
}

TEST_F(ScanQRScreenTest, ACodeOutsideTheRectangleOfInterestIsNotDelivered)
{
    shots({code("corner", "http://127.0.0.1/a.mp3", true)});
    present(heard);
    driver().advance(3);
    EXPECT_TRUE(heard->texts.empty());
    EXPECT_TRUE(presented());
    // A code in the wrong place is passed over and does not end the scan.
    EXPECT_TRUE(scanner->isReading());
}

TEST_F(ScanQRScreenTest, WithoutACameraTheFrameAndHintStayAndNothingIsCalled)
{
    present(heard);
    EXPECT_FALSE(scanner->isReading());
    driver().advance(3);
    EXPECT_TRUE(presented());
    EXPECT_TRUE(heard->texts.empty());
    EXPECT_EQ(scanner->remindLabel().text(), ScanQRViewController::kHint);
    EXPECT_FALSE(scanner->boxView().isHidden());
    const double width = scanner->view().bounds().size.width;
    // The frame takes 0.6 of the width with 0.2 left on either side: a view 320 wide gives a box
    // 192 wide that starts at 64.
    EXPECT_DOUBLE_EQ(scanner->boxView().frame().size.width, 0.6 * width);
    EXPECT_DOUBLE_EQ(scanner->boxView().frame().origin.x, 0.2 * width);
    EXPECT_DOUBLE_EQ(scanner->remindLabel().frame().origin.y, scanner->boxView().frame().origin.y - 40);
    EXPECT_TRUE(missingPictures().empty());
}

TEST_F(ScanQRScreenTest, ADelegateWithoutTheCallbackStillSeesItGoAndBackCallsNothing)
{
    // The base class itself serves as the delegate here, with nothing overridden; the scanner must
    // dismiss itself all the same.
    auto silent = std::make_shared<scanQRDelegate>();
    shots({code("link", "http://127.0.0.1/b.mp3")});
    present(silent);
    driver().advance(1);
    EXPECT_EQ(host->presentedViewController(), nullptr);

    // A code in the corner is never delivered, so this second scanner stays up until the back
    // button is tapped.
    shots({code("corner", "http://127.0.0.1/c.mp3", true)});
    present(heard);
    ASSERT_TRUE(driver().tap(scanner->backBtn()));
    driver().advance(1);
    EXPECT_EQ(host->presentedViewController(), nullptr);
    EXPECT_FALSE(scanner->isReading());
    EXPECT_TRUE(heard->texts.empty());
}

TEST_F(ScanQRScreenTest, TheLineMovesFivePointsEveryFifthOfASecondAndStartsAgainBelowTheFrame)
{
    shots({code("corner", "http://127.0.0.1/d.mp3", true)});
    present(heard);
    const double side = scanner->boxView().frame().size.height;
    const double first = scanner->scanLayer().frame().origin.y;
    EXPECT_GT(first, 0) << "moved at once";
    // The line starts from 0 and moves in whole steps, so its position is a multiple of the step
    // at any moment.
    EXPECT_EQ(std::fmod(first, ScanQRViewController::kLineStep), 0);
    driver().advance(ScanQRViewController::kLineInterval);
    EXPECT_DOUBLE_EQ(scanner->scanLayer().frame().origin.y, first + ScanQRViewController::kLineStep);
    double highest = 0;
    bool wrapped = false;
    // The limit makes a line that never returns fail the check below, where an open loop would
    // hang.
    for (int step = 0; step < 60 && !wrapped; ++step) {
        driver().advance(ScanQRViewController::kLineInterval);
        const double y = scanner->scanLayer().frame().origin.y;
        wrapped = y < highest;
        highest = std::max(highest, y);
    }
    EXPECT_TRUE(wrapped);
    EXPECT_GT(highest, side);
    // The line turns back only after it has passed the lower edge, and by no more than one step:
    // with a side of 192 and steps of 5 it goes 190, 195, 0.
    EXPECT_LE(highest, side + ScanQRViewController::kLineStep);
    EXPECT_DOUBLE_EQ(scanner->scanLayer().frame().origin.y, 0);
}

}  // namespace scan_q_r_screen_test
