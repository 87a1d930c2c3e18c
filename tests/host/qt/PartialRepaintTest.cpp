/*
 * Compares what a window shows after repainting its changed areas with the same view tree rendered
 * afresh. A test changes a view, settles the driver, then has the window refresh and pumps Qt's
 * events. The paint counter tells whether a paint event came, and the window's backing store gives
 * the pixels on show.
 */
#include "PaintFixture.h"

#include "host/qt/HostWindow.h"
#include "host/qt/ViewPainter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Label.h"
#include "support/UiDriver.h"

#include <QBackingStore>
#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace partial_repaint_test {

// Counts the paint events a widget gets.
class PaintCounter : public QObject {
public:
    int paints = 0;

protected:
    // Returning false lets the event go on to the widget; true would swallow it and the window
    // would never paint.
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// The window on screen (offscreen platform) over a clock label, a card with rounded corners and a shadow holding
// a caption, a see-through chip over the shadow, and a button. After each change the host repaints only what changed; what the window shows must
// then be the whole screen painted afresh, pixel for pixel.
class PartialRepaintTest : public hosttest::PaintFixture {
protected:
    PartialRepaintTest()
    {
        clock = ui::make<ui::Label>(ui::Rect{20, 40, 120, 30}, "01:00");
        clock->setFont(ui::Font::system(20));
        root->addSubview(clock);
        card = ui::make<ui::View>(ui::Rect{40, 200, 200, 120});
        card->setBackgroundColor(ui::Color::red());
        card->setClipsToBounds(true);
        card->layer().cornerRadius = 12;
        card->layer().shadowOpacity = 0.6;
        card->layer().shadowRadius = 6;
        card->layer().shadowOffset = {0, 10};
        caption = ui::make<ui::Label>(ui::Rect{10, 10, 180, 30}, "苹果 apple");
        card->addSubview(caption);
        root->addSubview(card);
        // The card ends at y 320 and the chip spans 326 to 334, where the shadow pushed down by 10
        // falls. Being see-through, the chip looks right only if the shadow beneath it is painted
        // again too.
        chip = ui::make<ui::View>(ui::Rect{60, 326, 40, 8}); // see-through, over the card's shadow only
        chip->setBackgroundColor(ui::Color::blue().withAlpha(0.3));
        root->addSubview(chip);
        button = ui::make<ui::Button>(ui::Rect{100, 400, 120, 44});
        button->setTitle("开始学习");
        button->setTitleColor(ui::Color::black());
        root->addSubview(button);
        driver.settle();
        window = std::make_unique<qthost::HostWindow>();
        // Installed before show(), so the first paint is counted; the loop below waits for that
        // count.
        window->installEventFilter(&counter);
        window->show();
        // The first paint comes through the event loop. The limit of 200 rounds keeps a window
        // that never paints from hanging the test.
        for (int i = 0; i < 200 && counter.paints == 0; ++i) QCoreApplication::processEvents();
    }

    // Lists the frame and lets the window paint what changed; answers whether it painted.
    bool showFrame()
    {
        const int before = counter.paints;
        window->refresh();
        // There may be nothing to paint, so this runs a fixed number of rounds instead of waiting
        // for a paint.
        for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
        return counter.paints > before;
    }
    // Takes a copy because later paints draw into the same store. The cast needs a store backed by
    // a QImage, which the first test asserts before it calls this.
    QImage shown() { return dynamic_cast<QImage*>(window->backingStore()->paintDevice())->copy(); }

    std::shared_ptr<ui::View> card, chip;
    std::shared_ptr<ui::Label> clock, caption;
    std::shared_ptr<ui::Button> button;
    std::unique_ptr<qthost::HostWindow> window; // made once the Qt application is
    // Declared after the window and so destroyed before it; Qt removes a destroyed filter from the
    // objects it watched.
    PaintCounter counter;
};

TEST_F(PartialRepaintTest, AfterEachChangeTheWindowShowsTheWholeScreenAsPaintedAfresh)
{
    ASSERT_GT(counter.paints, 0) << "the window was shown";
    ASSERT_NE(dynamic_cast<QImage*>(window->backingStore()->paintDevice()), nullptr);
    struct Case {
        const char* what;
        std::function<void()> change;
    };
    // The changes build on each other: the shadow case works on the card already moved to y 230,
    // and the cases after the removal run without the card.
    const std::vector<Case> cases = {
        {"the clock counts down", [this] { clock->setText("00:59"); }},
        {"the caption inside the card", [this] { caption->setText("香蕉 banana"); }},
        {"a chip over the card's shadow", [this] { chip->setBackgroundColor(ui::Color::rgb(0, 160, 0).withAlpha(0.3)); }},
        {"the card moved", [this] { card->setFrame({60, 230, 200, 120}); }},
        {"the card's shadow falls further", [this] { card->layer().shadowOffset = {0, 30}; }},
        {"the caption hidden", [this] { caption->setHidden(true); }},
        {"the card removed", [this] { card->removeFromSuperview(); }},
        {"a new card", [this] {
             auto other = ui::make<ui::View>(ui::Rect{30, 500, 100, 60});
             other->setBackgroundColor(ui::Color::blue());
             root->addSubview(other);
         }},
        {"the button's title", [this] { button->setTitle("再来一次"); }},
        {"the whole screen's colour", [this] { root->setBackgroundColor(ui::Color::rgb(240, 240, 200)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QImage before = shown();
        c.change();
        driver.settle();
        EXPECT_TRUE(showFrame()) << "the change is painted";
        const QImage after = shown();
        EXPECT_GT(differing(before, after), 0) << "the change shows";
        // differing() walks the size of its first picture, so the fresh one is rendered at the
        // window's width over the screen's width to match it.
        const QImage fresh = qthost::ViewPainter::render(window->width() / ui::Device::current().screenSize().width);
        EXPECT_EQ(differing(after, fresh.convertToFormat(after.format())), 0);
    }
}

TEST_F(PartialRepaintTest, ValuesSetAgainUnchangedPaintNothing)
{
    // Paints whatever is still pending, so a paint seen at the end could only come from the calls
    // below, which repeat the values the constructor set.
    showFrame();
    clock->setText("01:00");
    card->setFrame(card->frame());
    card->setBackgroundColor(ui::Color::red());
    button->setTitle("开始学习");
    driver.settle();
    EXPECT_FALSE(showFrame());
}

} // namespace partial_repaint_test
