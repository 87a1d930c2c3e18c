/*
 * Paints small trees of platform views into a QImage at two pixels a point and checks the pixels
 * that come out: colours, the amount of dark ink, positions and the state of animations. Each test
 * hangs its views or layers under a white root as large as the screen, moves the driver's clock
 * when something is animated, and then renders. Views are placed in points while the image is read
 * in pixels, so lookups double their coordinates. The Qt application must exist before the Qt font
 * metrics are installed.
 */
#include "host/qt/QtFontMetrics.h"
#include "host/qt/QtHost.h"
#include "host/qt/ViewPainter.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/ShapeLayer.h"
#include "platform/ui/ViewAnimator.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"

#include "QtTestApp.h"

#include <QApplication>
#include <QFontDatabase>
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

namespace render_test {

class RenderTest : public ::testing::Test {
protected:
    RenderTest()
    {
        hosttest::qtApp();
        ui::FontMetrics::install(std::make_shared<qthost::QtFontMetrics>());
        root = ui::make<ui::View>(ui::Device::current().screenBounds());
        root->setBackgroundColor(ui::Color::whiteColor());
        driver.window().addSubview(root);
    }
    // The metrics are installed for the whole process, so they are withdrawn here and a later test
    // does not inherit them.
    ~RenderTest() override { ui::FontMetrics::install(nullptr); }

    QImage render() { return qthost::ViewPainter::render(2); }
    // Pixels inside `r` (points) that are darker than near-white.
    static int ink(const QImage& img, ui::Rect r)
    {
        int count = 0;
        // The far edges are left out: {10, 100, 200, 40} covers x 20 to 419 and y 200 to 279.
        // Nothing clamps the loops, so `r` has to lie inside the image. Only greys below 160
        // count, which drops the faint edges of smoothed glyphs.
        for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x)
                if (qGray(img.pixel(x, y)) < 160) ++count;
        return count;
    }
    std::shared_ptr<ui::Label> label(const std::string& text, ui::Rect frame)
    {
        auto l = ui::make<ui::Label>(frame, text);
        l->setFont(ui::Font::system(24));
        root->addSubview(l);
        return l;
    }

    testsupport::UiDriver driver;
    std::shared_ptr<ui::View> root;
};

TEST_F(RenderTest, ARedViewIsRedAtTheDeviceScale)
{
    auto red = ui::make<ui::View>(ui::Rect{10, 20, 100, 50});
    red->setBackgroundColor(ui::Color::red());
    root->addSubview(red);
    const QImage img = render();
    ASSERT_EQ(img.width(), 640);
    // Point (60, 45) lies inside the view, which spans x 10 to 110 and y 20 to 70; x 5 is left of
    // it and shows the root.
    EXPECT_EQ(QColor(img.pixel(2 * 60, 2 * 45)), QColor(Qt::red));
    EXPECT_EQ(QColor(img.pixel(2 * 5, 2 * 45)), QColor(Qt::white));
    red->setHidden(true);
    EXPECT_EQ(QColor(render().pixel(2 * 60, 2 * 45)), QColor(Qt::white));
}

TEST_F(RenderTest, LatinAndChineseLabelsHaveInk)
{
    label("Hello", {10, 100, 200, 40});
    // The two boxes have the same size, so their 80 × 80 pixel copies line up and can be compared
    // whole.
    label("中", {10, 160, 40, 40});
    label("文", {60, 160, 40, 40});
    const QImage img = render();
    EXPECT_GT(ink(img, {10, 100, 200, 40}), 50);
    EXPECT_GT(ink(img, {10, 160, 40, 40}), 50);
    // Missing glyphs would draw the same empty box twice; real glyphs differ.
    EXPECT_NE(img.copy(20, 320, 80, 80), img.copy(120, 320, 80, 80));
    EXPECT_TRUE(QFontDatabase::families().contains("WenQuanYi Micro Hei"));
}

TEST_F(RenderTest, AttributedRunsAreDrawnInTheirOwnColours)
{
    auto l = label("", {10, 100, 300, 40});
    ui::AttributedText sentence("Good morning");
    // Read as start and length, 0, 4 is "Good" and 5, 7 is "morning".
    sentence.setColor(0, 4, ui::Color::red());
    sentence.setColor(5, 7, ui::Color::rgb(0, 160, 0));
    l->setAttributedText(sentence);
    const QImage img = render();
    int red = 0, green = 0;
    for (int y = 200; y < 280; ++y)
        for (int x = 20; x < 620; ++x) {
            const QColor c(img.pixel(x, y));
            // Smoothed edges count for neither colour: red half blended with white has a green of
            // about 128, well over the limit of 80.
            if (c.red() > 180 && c.green() < 80) ++red;
            if (c.green() > 120 && c.red() < 80) ++green;
        }
    EXPECT_GT(red, 30);
    EXPECT_GT(green, 30);
}

TEST_F(RenderTest, AlertBoxIsCentredOverAShade)
{
    auto alert = ui::AlertView::make("提示", "网络错误", std::string("确定"));
    alert->show();
    driver.advance(0.5); // past its appearing animation
    const QImage img = render();
    const ui::Rect box = alert->box().frame();
    EXPECT_NEAR(box.midX(), 160, 0.5);
    EXPECT_NEAR(box.midY(), 284, 0.5);
    // Four pixels down is 2 points inside the box's top edge, above its texts.
    EXPECT_GT(qGray(img.pixel(320, int(box.minY() * 2) + 4)), 230) << "box is light";
    EXPECT_LT(qGray(img.pixel(4, 4)), 200) << "the shade darkens the screen around it";
    EXPECT_GT(ink(img, box), 100) << "title, message and button are drawn";
}

TEST_F(RenderTest, HalfArcOfAShapeLayerIsDrawnOnOneSide)
{
    auto ring = std::make_shared<ui::ShapeLayer>();
    ring->frame = {60, 200, 200, 200};
    // The centre is in the layer's own coordinates, so on the screen it stands at (160, 300).
    ring->arc = ui::ArcPath{{100, 100}, 80, -M_PI / 2, 3 * M_PI / 2, true};
    ring->strokeColor = ui::Color::black();
    ring->lineWidth = 10;
    ring->strokeEnd = 0.5; // from twelve o'clock clockwise to six: the right half
    root->layer().addSublayer(ring);
    const QImage img = render();
    EXPECT_GT(ink(img, {160, 200, 100, 200}), 200);
    // This box stops at x 150, 10 points short of the centre line, so the stroke's ends at twelve
    // and six o'clock cannot spill into it.
    EXPECT_EQ(ink(img, {60, 200, 90, 200}), 0);
}

TEST_F(RenderTest, AnimationsArePaintedFromTheirStateOnTheClock)
{
    auto fading = ui::make<ui::View>(ui::Rect{0, 0, 100, 100});
    fading->setBackgroundColor(ui::Color::black());
    root->addSubview(fading);
    ui::AnimationOptions linear;
    // A linear curve makes half the time half the alpha: black at 0.5 over white gives a grey of
    // about 128.
    linear.curve = ui::AnimationCurve::Linear;
    ui::ViewAnimator::shared().animate(1.0, [&] { fading->setAlpha(0); }, {}, linear);
    EXPECT_LT(qGray(render().pixel(100, 100)), 10) << "starts from the old value";
    driver.advance(0.5);
    EXPECT_NEAR(qGray(render().pixel(100, 100)), 128, 8) << "half way";
    driver.advance(0.5);
    EXPECT_EQ(qGray(render().pixel(100, 100)), 255);
}

TEST_F(RenderTest, PushTransitionSlidesTheContentIn)
{
    auto banner = ui::make<ui::View>(ui::Rect{0, 0, 200, 100});
    banner->setBackgroundColor(ui::Color::black());
    root->addSubview(banner);
    banner->layer().addAnimation(ui::LayerAnimation::transition("push", "fromRight", 1.0), "transition");
    // Half way, the 200-point banner is still shifted right by about 100, so x 50 shows the root
    // and x 150 the banner.
    driver.advance(0.5);
    const QImage img = render();
    EXPECT_EQ(qGray(img.pixel(2 * 50, 2 * 50)), 255) << "the left half is still empty";
    EXPECT_LT(qGray(img.pixel(2 * 150, 2 * 50)), 10) << "the content has come half way";
    driver.advance(0.6);
    EXPECT_LT(qGray(render().pixel(2 * 50, 2 * 50)), 10);
}

TEST_F(RenderTest, ScreenshotWritesAPng)
{
    TempDir folder("parlora-render");
    const auto path = folder.path() / "screenshot.png";
    ASSERT_TRUE(qthost::QtHost::saveScreenshot(path.string()));
    // Reading the file back proves it is a real picture: an unreadable one gives a null QImage of
    // size 0 × 0. The expected size is 320 × 568 points at scale 2.
    QImage back(QString::fromStdString(path.string()));
    EXPECT_EQ(back.size(), QSize(640, 1136));
}

}  // namespace render_test
