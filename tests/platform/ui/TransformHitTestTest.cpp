#include "platform/ui/AffineTransform.h"
#include "platform/ui/Button.h"
#include "platform/ui/View.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <cmath>

using ui::AffineTransform;
using ui::Point;
using ui::Rect;

namespace transform_hit_test_test {

// A full-screen container holding one target view; the container or the target carries a transform.
class TransformHitTest : public ::testing::Test {
protected:
    TransformHitTest()
    {
        container = ui::make<ui::View>(driver.window().bounds());
        target = ui::make<ui::View>(Rect{0, 0, 100, 50});
        container->addSubview(target);
        driver.window().addSubview(container);
    }
    // Whether a touch at `p` (window points) lands on the target.
    bool hits(Point p) { return driver.window().hitTest(p) == target.get(); }

    testsupport::UiDriver driver;
    std::shared_ptr<ui::View> container;
    std::shared_ptr<ui::View> target;
};

TEST_F(TransformHitTest, TouchesLandOnWhatIsDrawnThere)
{
    struct Case {
        const char* what;
        bool onContainer; // else on the target
        AffineTransform transform;
        ui::Point anchor;
        Rect targetFrame;
        Point inside, outside;
    };
    // The side menu scales its content to 0.75 about the screen's centre (160, 284): the content's
    // (0, 0) is drawn at (40, 71), so the target covers (40, 71)–(115, 108.5).
    const Case cases[] = {
        {"scaled container", true, AffineTransform::scale(0.75, 0.75), {0.5, 0.5}, {0, 0, 100, 50}, {45, 75}, {110, 45}},
        {"scaled container, far corner", true, AffineTransform::scale(0.75, 0.75), {0.5, 0.5}, {0, 0, 100, 50},
         {113, 107}, {118, 111}},
        {"translated target", false, AffineTransform::translation(0, -100), {0.5, 0.5}, {0, 300, 320, 100},
         {160, 250}, {160, 350}},
        // A 100×20 bar turned a quarter about its centre (150, 110) stands from y 60 to 160 at x 140–160.
        {"rotated target", false, AffineTransform::rotation(M_PI / 2), {0.5, 0.5}, {100, 100, 100, 20}, {150, 70},
         {105, 110}},
        // Scaled to half about its top-left corner: drawn at (100, 100)–(150, 125).
        {"anchored at the corner", false, AffineTransform::scale(0.5, 0.5), {0, 0}, {100, 100, 100, 50}, {105, 105},
         {160, 130}},
    };
    for (const auto& c : cases) {
        ui::View& transformed = c.onContainer ? *container : *target;
        container->setTransform({});
        target->setTransform({});
        target->setFrame(c.targetFrame);
        transformed.layer().anchorPoint = c.anchor;
        transformed.setTransform(c.transform);
        EXPECT_TRUE(hits(c.inside)) << c.what;
        EXPECT_FALSE(hits(c.outside)) << c.what;
        transformed.layer().anchorPoint = {0.5, 0.5};
    }
}

TEST_F(TransformHitTest, PointConversionRoundTripsThroughScaledAndScrolledViews)
{
    container->setTransform(AffineTransform::scale(0.75, 0.75));
    container->setBoundsOrigin({0, 40});
    target->setFrame({20, 60, 100, 50});
    target->setTransform(AffineTransform::rotation(0.3));
    for (const Point p : {Point{1, 1}, Point{50, 25}, Point{98, 48}}) {
        const Point inWindow = target->convertPointTo(p, nullptr);
        const Point back = target->convertPointFrom(inWindow, nullptr);
        EXPECT_NEAR(back.x, p.x, 1e-9);
        EXPECT_NEAR(back.y, p.y, 1e-9);
        EXPECT_EQ(driver.window().hitTest(inWindow), target.get());
    }
    // The centre of a view scaled about its centre stays where it was.
    const Point c = container->convertPointTo({160, 284 + 40}, nullptr);
    EXPECT_NEAR(c.x, 160, 1e-9);
    EXPECT_NEAR(c.y, 284, 1e-9);
    // A rectangle converts to the box around its transformed corners: 0.75 of its size.
    const Rect r = container->convertRectTo({0, 40, 100, 100}, nullptr);
    EXPECT_NEAR(r.width(), 75, 1e-9);
    EXPECT_NEAR(r.minX(), 40, 1e-9);
}

TEST_F(TransformHitTest, DriverTapsAButtonWhereTheScaledContainerDrawsIt)
{
    auto button = ui::make<ui::Button>(Rect{200, 400, 100, 40});
    button->setTitle("继续");
    int taps = 0;
    button->addTarget([&](ui::Control&) { ++taps; }, ui::TouchUpInside);
    container->addSubview(button);
    container->setTransform(AffineTransform::scale(0.75, 0.75));
    EXPECT_TRUE(driver.tap(*button));
    EXPECT_EQ(taps, 1);
    // Where the button would be without the scale there is nothing of it now.
    driver.tapAt({295, 435});
    EXPECT_EQ(taps, 1);
    // A scale of zero draws nothing, so nothing is hit.
    container->setTransform(AffineTransform::scale(0, 0));
    EXPECT_FALSE(driver.tap(*button));
    EXPECT_EQ(taps, 1);
}

}  // namespace transform_hit_test_test
