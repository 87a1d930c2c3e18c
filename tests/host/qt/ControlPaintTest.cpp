/*
 * Paints controls into an image and judges them by the colour of chosen pixels. Tests state
 * positions in points, and the helpers double them because the image has two pixels a point. The
 * fixture writes small one-colour pictures to a temporary folder and makes it the resource root,
 * so that a picture's pixels can be told from text and background. A test adds its controls to the
 * root view, renders, and samples; where something animates, it first advances the driver's clock
 * to a known moment. Thresholds are used where edges and text are smoothed, exact colours where a
 * fill must be flat.
 */
#include "PaintFixture.h"

#include "platform/foundation/StorageFolders.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AppearanceTransition.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCatalog.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/evkit/CircularProgress.h"
#include "support/TempDir.h"

#include <QColor>

#include <cmath>

namespace control_paint_test {

class ControlPaintTest : public hosttest::PaintFixture {
protected:
    // The pictures are written before the root is set and the shared catalog cleared, so that
    // nothing loaded for an earlier test answers for these names.
    ControlPaintTest()
    {
        // Pictures of one colour: 20 pixels a side at one pixel a point, 40 at two.
        writePicture("red.png", 20, Qt::red);
        writePicture("red2@2x.png", 40, Qt::red);
        // At two pixels a point this is a picture of 10 points, small enough to leave the disc
        // visible around it in the ring test.
        writePicture("white@2x.png", 20, Qt::white);
        fnd::StorageFolders::setResourceRoot(pictures.path());
        ui::ImageCatalog::shared().clear();
    }
    ~ControlPaintTest() override
    {
        // The root and the catalog are shared by the whole process. This body runs before
        // `pictures` is destroyed, so the root no longer points into that folder when it goes.
        fnd::StorageFolders::setResourceRoot({});
        ui::ImageCatalog::shared().clear();
    }
    // A void function of its own because ASSERT_TRUE returns from the function it stands in, which
    // a constructor does not allow. A failed save ends only this call; the constructor goes on.
    void writePicture(const std::string& name, int side, Qt::GlobalColor color)
    {
        QImage image(side, side, QImage::Format_ARGB32);
        image.fill(color);
        ASSERT_TRUE(image.save(QString::fromStdString(pictures.file(name)), "PNG"));
    }
    // The cast cuts off fractions, so a quarter point picks the first pixel of a point: 20.25
    // becomes pixel 40.
    static QColor at(const QImage& img, double x, double y) { return img.pixelColor(int(x * 2), int(y * 2)); }
    // Pixels inside `r` (points) that are clearly red.
    static int red(const QImage& img, ui::Rect r)
    {
        int count = 0;
        for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x) {
                const QColor c = img.pixelColor(x, y);
                // Smoothed edges are left out: red half mixed with white has a green of about 127
                // and fails the test.
                if (c.red() > 200 && c.green() < 60 && c.blue() < 60) ++count;
            }
        return count;
    }
    // How much darker than white the pixels inside `r` are, summed.
    static long darkness(const QImage& img, ui::Rect r)
    {
        // White adds 0 and black 255 for each pixel, so the same drawing in a paler shade gives a
        // smaller sum.
        long sum = 0;
        for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
            for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x) sum += 255 - qGray(img.pixel(x, y));
        return sum;
    }

    // Declared after the functions that use it, yet already built when the constructor's body
    // writes into it, as members are made before the body runs.
    TempDir pictures{"parlora-paint"};
};

TEST_F(ControlPaintTest, HairlinesPartAlertButtonsSideBySideAndInAColumn)
{
    auto pair = ui::AlertView::make("提示", "网络错误", std::string("取消"), {"重试"});
    pair->show();
    driver.advance(0.5);
    QImage img = render();
    ui::Rect box = pair->box().frame();
    // Button 0 is cancel and the others follow from 1, whatever their place in the box.
    const ui::Rect cancel = pair->button(0)->frame(), retry = pair->button(1)->frame();
    EXPECT_LT(cancel.minX(), retry.minX()) << "cancel on the left";
    // Button frames are relative to the box, so the box's origin is added to get a point in the
    // image.
    const double rowY = box.minY() + cancel.midY();
    EXPECT_LT(qGray(at(img, box.minX() + retry.minX(), rowY).rgb()), 235) << "a line between the buttons";
    EXPECT_GT(qGray(at(img, box.minX() + retry.minX() + 3, rowY - 15).rgb()), 240) << "box beside it is light";
    EXPECT_LT(qGray(at(img, box.minX() + 20, box.minY() + cancel.minY()).rgb()), 235) << "a line above them";
    // Closed without animation, so nothing of it is left in the next render.
    pair->dismissWithButtonIndex(0, false);

    auto column = ui::AlertView::make("Mode", "Choose one", std::string("Cancel"), {"A", "B"});
    column->show();
    driver.advance(0.5);
    img = render();
    box = column->box().frame();
    // The index order differs from the order on screen: button 0, cancel, is expected at the
    // bottom.
    const ui::Rect a = column->button(1)->frame(), b = column->button(2)->frame(), c = column->button(0)->frame();
    EXPECT_LT(a.minY(), b.minY());
    EXPECT_LT(b.minY(), c.minY()) << "cancel last in a column";
    EXPECT_LT(qGray(at(img, box.minX() + 60, box.minY() + b.minY()).rgb()), 235) << "a line between rows";
    EXPECT_LT(qGray(at(img, box.minX() + 60, box.minY() + c.minY()).rgb()), 235);
}

TEST_F(ControlPaintTest, RoundedFieldIsWhiteInsideItsRoundedCorners)
{
    // A grey background, since a white one would hide both the white fill and the cut corner.
    root->setBackgroundColor(ui::Color::rgb(200, 200, 200));
    auto field = ui::make<ui::TextField>(ui::Rect{20, 100, 200, 34});
    field->borderStyle = ui::TextBorderStyle::RoundedRect;
    root->addSubview(field);
    const QImage img = render();
    EXPECT_EQ(at(img, 200, 117), QColor(Qt::white)) << "the inside is filled";
    // This is pixel (40, 200), the very first of the field's frame, which a square corner would
    // have painted white.
    EXPECT_EQ(at(img, 20.25, 100.25), QColor(200, 200, 200)) << "the corner is cut round";
    // Only the property changes; the second render has to pick up the new style by itself.
    field->borderStyle = ui::TextBorderStyle::None;
    EXPECT_EQ(at(render(), 200, 117), QColor(200, 200, 200)) << "no border, no fill";
}

TEST_F(ControlPaintTest, DisabledButtonsAreDimmerUnlessTheyHaveTheirOwnDisabledLook)
{
    // `dimmer` says whether the disabled button should be painted paler than the enabled one
    // beside it.
    struct Case {
        ui::Button::Type type;
        bool ownDisabledLook;
        bool dimmer;
    };
    for (const Case& c : {Case{ui::Button::Type::System, false, true}, Case{ui::Button::Type::Custom, false, true},
                          Case{ui::Button::Type::Custom, true, false}}) {
        SCOPED_TRACE(std::to_string(int(c.type)) + (c.ownDisabledLook ? " own look" : ""));
        std::shared_ptr<ui::Button> buttons[2];
        for (int i = 0; i < 2; ++i) {
            // The two buttons start at 100 and 160 and are 44 high, so the areas measured below do
            // not overlap.
            buttons[i] = ui::make<ui::Button>(ui::Rect{20, 100.0 + i * 60, 200, 44}, c.type);
            buttons[i]->setTitle("开始跟读");
            buttons[i]->setTitleColor(ui::Color::black());
            buttons[i]->setImage(ui::Image::named("red.png"));
            if (c.ownDisabledLook) {
                // The disabled look is set to the same colour and picture as the normal one. Any
                // loss of darkness would therefore come from dimming, which must not happen here.
                buttons[i]->setTitleColor(ui::Color::black(), ui::Disabled);
                buttons[i]->setImage(ui::Image::named("red.png"), ui::Disabled);
            }
            root->addSubview(buttons[i]);
        }
        buttons[1]->setEnabled(false);
        const QImage img = render();
        // For an enabled button summing to 1000, a dimmed one must stay under 600 and one with its
        // own look must stay above 900. The gap between the limits keeps small differences in
        // smoothing from deciding the result.
        const long enabled = darkness(img, {20, 100, 200, 44}), disabled = darkness(img, {20, 160, 200, 44});
        if (c.dimmer) EXPECT_LT(disabled, enabled * 0.6);
        else EXPECT_GT(disabled, enabled * 0.9);
        for (auto& b : buttons) b->removeFromSuperview();
    }
}

TEST_F(ControlPaintTest, APressedCustomButtonIsDarkerWhereADisabledOneIsPaler)
{
    std::shared_ptr<ui::Button> buttons[3];
    for (int i = 0; i < 3; ++i) {
        buttons[i] = ui::make<ui::Button>(ui::Rect{20, 100.0 + i * 60, 200, 44}, ui::Button::Type::Custom);
        buttons[i]->setImage(ui::Image::named("red.png"));
        root->addSubview(buttons[i]);
    }
    buttons[1]->setHighlighted(true);
    buttons[2]->setEnabled(false);
    const QImage img = render();
    // The centres of the three buttons: x is 20 + 100, y is 100 + 22, then 60 more for each one
    // below.
    const QColor normal = at(img, 120, 122), pressed = at(img, 120, 182), off = at(img, 120, 242);
    EXPECT_EQ(normal, QColor(Qt::red));
    EXPECT_LT(pressed.red(), 200) << "pressed: darker red";
    // Green stays low, so the colour has become a darker red and not a paler one.
    EXPECT_LT(pressed.green(), 30);
    // Red painted half transparent over white would give a green of about 127; pure red has none.
    EXPECT_GT(off.green(), 100) << "disabled: paler, towards the white behind";
}

TEST_F(ControlPaintTest, PicturesAreDrawnAtTheirPointSize)
{
    struct Case {
        std::string name;
    };
    // Each file is asked for by its full name and by its bare name, and all four must lead to a
    // picture of the same size in points.
    for (const std::string name : {"red.png", "red2@2x.png", "red", "red2"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ui::ImageCatalog::shared().sizeOf(ui::Image::named(name)), (ui::Size{20, 20}));
        auto view = ui::make<ui::ImageView>(ui::Rect{50, 50, 100, 100});
        // Centring keeps the picture at its own size; scaled to the frame it would cover up to 200
        // by 200 pixels instead of 40 by 40.
        view->setContentMode(ui::ContentMode::Center);
        view->setImage(ui::Image::named(name));
        auto button = ui::make<ui::Button>(ui::Rect{50, 200, 100, 100});
        button->setImage(ui::Image::named(name));
        root->addSubview(view);
        root->addSubview(button);
        const QImage img = render();
        EXPECT_NEAR(red(img, {50, 50, 100, 100}), 40 * 40, 80) << "20 points are 40 pixels at scale 2";
        EXPECT_NEAR(red(img, {50, 200, 100, 100}), 40 * 40, 80);
        view->removeFromSuperview();
        button->removeFromSuperview();
    }
}

TEST_F(ControlPaintTest, ATitleInsetBesideAPictureMovesTheTitleWithoutCuttingIt)
{
    // Two check buttons with a picture and a name, the second with a gap of 10 before its name.
    std::shared_ptr<ui::Button> buttons[2];
    for (int i = 0; i < 2; ++i) {
        buttons[i] = ui::make<ui::Button>(ui::Rect{20, 50 + 60.0 * i, 200, 40});
        buttons[i]->setImage(ui::Image::named("red.png"));
        buttons[i]->setTitle("WWWW");
        buttons[i]->setTitleColor(ui::Color::black());
        root->addSubview(buttons[i]);
    }
    // The inset widens the content by 10 while the button still centres it, so the picture moves 5
    // to the left and the name 5 to the right.
    buttons[1]->titleEdgeInsets.left = 10;
    const QImage img = render();
    // Each row's ink (picture and name), and its name's ink right of the 20-point picture.
    const ui::Rect plain = inkBox(img, {20, 50, 200, 40}, 100), inset = inkBox(img, {20, 110, 200, 40}, 100);
    ASSERT_FALSE(plain.isEmpty());
    ASSERT_FALSE(inset.isEmpty());
    // The search for the name starts 20.5 points after the ink's left edge: past the 20-point
    // picture and half a point more, so that its edge is not taken for a letter.
    const ui::Rect plainName = inkBox(img, {plain.minX() + 20.5, 50, 200, 40}, 100);
    const ui::Rect insetName = inkBox(img, {inset.minX() + 20.5, 110, 200, 40}, 100);
    EXPECT_NEAR(insetName.width(), plainName.width(), 1) << "the name is drawn whole";
    EXPECT_NEAR(insetName.minX() - inset.minX(), plainName.minX() - plain.minX() + 10, 1) << "10 further from the picture";
    // With a name 60 wide, the content starts at 120 - 80 / 2 = 80 without the inset and at 120 -
    // 90 / 2 = 75 with it.
    EXPECT_NEAR(plain.minX() - inset.minX(), 5, 1) << "picture and name stay centred together";
}

TEST_F(ControlPaintTest, PictureAndTitleArePaintedWhereTheContentAlignmentPutsThem)
{
    // A check button 200 points wide at x = 20: its ink (picture, gap, name) starts at its left, sits in its
    // middle or ends at its right, the picture whole in the frame the kit gives it.
    using Alignment = ui::Button::ContentAlignment;
    struct Case {
        Alignment alignment;
        double inkLeft, inkMiddle, inkRight; // one of them, the others NaN
    };
    // NaN marks the two positions a case leaves unchecked; it equals nothing, itself included,
    // hence the isnan tests below.
    const double none = std::nan("");
    // The expected positions are the button's left edge at 20, its middle at 20 + 100 and its
    // right edge at 20 + 200.
    for (const Case& c : {Case{Alignment::Left, 20, none, none}, Case{Alignment::Center, none, 120, none},
                          Case{Alignment::Right, none, none, 220}}) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        auto button = ui::make<ui::Button>(ui::Rect{20, 50, 200, 40});
        button->setImage(ui::Image::named("red.png"));
        button->setTitle("WWWW");
        button->setTitleColor(ui::Color::black());
        button->titleEdgeInsets.left = 10;
        button->contentHorizontalAlignment = c.alignment;
        root->addSubview(button);
        const QImage img = render();
        const ui::Button::ContentFrames frames = button->contentFrames();
        // Content frames are relative to the button, so they are moved by its origin to match the
        // image.
        EXPECT_NEAR(red(img, frames.image.offsetBy(20, 50)), 40 * 40, 80) << "the picture whole in its frame";
        const ui::Rect ink = inkBox(img, {20, 50, 200, 40}, 100);
        const ui::Rect name = inkBox(img, frames.title.offsetBy(20, 50), 100);
        ASSERT_FALSE(name.isEmpty());
        EXPECT_NEAR(name.minX() - ink.minX(), 20 + 10, 1.5) << "the name 10 points after the picture";
        if (!std::isnan(c.inkLeft)) EXPECT_NEAR(ink.minX(), c.inkLeft, 0.5);
        if (!std::isnan(c.inkMiddle)) EXPECT_NEAR(ink.midX(), c.inkMiddle, 1.5);
        // The ink ends in a letter here, which need not reach the end of its own width, so the
        // limit is wider than for the picture's straight edge on the left.
        if (!std::isnan(c.inkRight)) EXPECT_NEAR(ink.maxX(), c.inkRight, 2);
        button->removeFromSuperview();
    }
}

TEST_F(ControlPaintTest, ARingWithABackgroundColourStillShowsItsCentrePicture)
{
    auto ring = ui::make<CircularProgress>(ui::Rect{100, 100, 80, 80}, ui::Color::rgb(0, 0, 160), 4, "ring", 0.5);
    ring->setCircleBackgroundColor(ui::Color::rgb(0, 0, 160));
    ring->setImage(ui::Image::named("white@2x.png"));
    root->addSubview(ring);
    const QImage img = render();
    EXPECT_EQ(at(img, 140, 140), QColor(Qt::white)) << "the picture lies above the disc";
    // 25 points above the centre: outside the picture, which spans 135 to 145, but well inside the
    // circle of radius 40.
    EXPECT_EQ(at(img, 140, 115), QColor(0, 0, 160)) << "the disc around it";
}

TEST_F(ControlPaintTest, SelectedSegmentFillFollowsTheRoundedOutlineAndDividersPartSegments)
{
    // Three segments share 240 points, so they start at 20, 100 and 180.
    auto control = ui::make<ui::SegmentedControl>(std::vector<std::string>{"A", "B", "C"}, ui::Rect{20, 100, 240, 30});
    control->setSelectedSegmentIndex(0);
    root->addSubview(control);
    const QImage img = render();
    EXPECT_EQ(qGray(at(img, 20.25, 100.25).rgb()), 255) << "the fill stops at the rounded corner";
    EXPECT_LT(qGray(at(img, 30, 115).rgb()), 200) << "the selected segment is filled";
    // Sampled near the top of the control, away from the letters in the middle of its height.
    EXPECT_LT(qGray(at(img, 180, 105).rgb()), 235) << "a divider between the second and third";
    EXPECT_GT(qGray(at(img, 200, 105).rgb()), 240) << "an unselected segment is clear";
    // The control covers 100 to 130 in height, and these two values hit the pixel rows directly
    // above and below it.
    for (double y : {99.75, 130.25})
        EXPECT_EQ(qGray(at(img, 20 + control->segmentFrame(2).minX(), y).rgb()), 255) << "dividers stay inside, y " << y;
}

TEST_F(ControlPaintTest, TheIncomingScreenOfAPushCastsAShadowWhileItSlides)
{
    root->removeFromSuperview(); // the screens fill the window
    auto first = std::make_shared<ui::ViewController>();
    auto navigation = driver.showInNavigation(first);
    first->view().setBackgroundColor(ui::Color::whiteColor());
    auto second = std::make_shared<ui::ViewController>();
    // Both screens are white, so anything darker at the seam must be the shadow.
    second->view().setBackgroundColor(ui::Color::whiteColor());
    navigation->pushViewController(second, true);
    driver.advance(ui::appearance::kDefaultDuration / 2);
    // Half way through, the view's place on screen is taken from the animator, which knows where
    // the slide has got to.
    const double edge = ui::ViewAnimator::shared().presentationFrame(second->view()).minX();
    // The slide must be under way and leave room to sample 15 points to the left of the edge.
    ASSERT_GT(edge, 20);
    ASSERT_LT(edge, 300);
    const QImage img = render();
    EXPECT_LT(qGray(at(img, edge - 1, 300).rgb()), 250) << "shaded left of the incoming screen";
    // The samples at 1, 5 and 15 points from the edge must get lighter outwards and end in pure
    // white.
    EXPECT_LT(qGray(at(img, edge - 1, 300).rgb()), qGray(at(img, edge - 5, 300).rgb())) << "softening outwards";
    EXPECT_LT(qGray(at(img, edge - 5, 300).rgb()), 255) << "blurred, not a hard band";
    EXPECT_EQ(qGray(at(img, edge - 15, 300).rgb()), 255) << "only a narrow band";
    driver.advance(1);
    EXPECT_EQ(second->view().layer().shadowOpacity, 0) << "the shadow goes when the push ends";
}

TEST_F(ControlPaintTest, APressedAlertIsGoneAtOnceButFadesOutOnTheClock)
{
    auto alert = ui::AlertView::make("提示", "网络错误", std::string("确定"));
    alert->show();
    driver.advance(0.5);
    // Taken while the alert is still up, so the same area can be checked after it has closed.
    const ui::Rect box = alert->box().frame();
    ASSERT_TRUE(driver.pressAlertButton(0));
    EXPECT_EQ(driver.topAlert(), nullptr) << "no longer there to find or touch";
    driver.advance(0.1);
    QImage img = render();
    // Pixel (4, 4) is in the window's corner, away from the box, so it shows the shade alone.
    EXPECT_LT(qGray(img.pixel(4, 4)), 250) << "the shade is fading";
    EXPECT_GT(ink(img, box, 200), 0) << "the box is fading";
    // 0.3 s after the press in all, by which time neither shade nor box may leave a trace.
    driver.advance(0.2);
    img = render();
    EXPECT_EQ(qGray(img.pixel(4, 4)), 255);
    EXPECT_EQ(ink(img, box, 250), 0);
}

}  // namespace control_paint_test
