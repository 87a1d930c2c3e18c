/*
 * Paints one small scene frame by frame through a recorder, hands each recorded list of paint
 * operations to a comparer, and holds the region it returns against the pixels that differ between
 * two real renders. The scene, the recorder and the comparer live in the fixture, so a listing is
 * compared with the listing before it, whichever step of a test made that one. Renders do not
 * touch the comparer, so they can be taken between listings without disturbing the sequence.
 */
#include "PaintFixture.h"

#include "host/qt/FrameChanges.h"
#include "host/qt/PaintOpRecorder.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QPainter>

#include <functional>

namespace frame_changes_test {

// A screen with a clock label, a tile with a shadow and rounded corners, and a badge over the tile; each case
// changes one thing and checks that every pixel the change makes different lies in the area found changed,
// and that a small change leaves most of the screen alone.
class FrameChangesTest : public hosttest::PaintFixture {
protected:
    // The device takes its size from a render of the still empty screen. Members are initialised
    // in the order they are declared, so `device` has to stay above `recorder`, which is built
    // from it.
    FrameChangesTest() : device(render().size(), QImage::Format_ARGB32), recorder(device)
    {
        clock = ui::make<ui::Label>(ui::Rect{20, 40, 120, 30}, "01:00");
        clock->setFont(ui::Font::system(20));
        root->addSubview(clock);
        tile = ui::make<ui::View>(ui::Rect{40, 200, 200, 120});
        tile->setBackgroundColor(ui::Color::red());
        tile->layer().cornerRadius = 12;
        tile->layer().shadowOpacity = 0.5;
        root->addSubview(tile);
        badge = ui::make<ui::View>(ui::Rect{180, 180, 80, 80});
        badge->setBackgroundColor(ui::Color::blue());
        root->addSubview(badge);
    }

    // The frame as it is now, listed and compared with the one listed before.
    QRegion listFrame()
    {
        driver.settle();
        {
            // The painter lives in its own scope so that it has finished with the recorder before
            // the recorded list is taken.
            QPainter p(&recorder);
            // The fill is given in device pixels, so it comes before the scale; after it, two
            // pixels stand for a point.
            p.fillRect(QRect(QPoint(), device.size()), Qt::black);
            p.scale(2, 2);
            qthost::ViewPainter::paintScreen(p);
        }
        // The comparison also makes this list the one the next call compares with, which is why a
        // second listing of an unchanged scene comes back empty.
        return changes.next(recorder.take(), QRect(QPoint(), device.size()));
    }

    // Pixels that differ between two renders and lie outside `region`.
    static int outside(const QImage& before, const QImage& after, const QRegion& region)
    {
        int count = 0;
        for (int y = 0; y < before.height(); ++y)
            for (int x = 0; x < before.width(); ++x)
                if (before.pixel(x, y) != after.pixel(x, y) && !region.contains(QPoint(x, y))) ++count;
        return count;
    }
    // An empty region contains no point, so here each differing pixel is counted.
    static int differing(const QImage& before, const QImage& after) { return outside(before, after, QRegion()); }
    static long long areaOf(const QRegion& region)
    {
        // The rectangles of a QRegion do not overlap, so their areas add up without counting a
        // pixel twice; the cast widens the product before it is formed.
        long long area = 0;
        for (const QRect& r : region) area += static_cast<long long>(r.width()) * r.height();
        return area;
    }

    QImage device;
    qthost::PaintOpRecorder recorder;
    qthost::FrameChanges changes;
    std::shared_ptr<ui::Label> clock;
    std::shared_ptr<ui::View> tile, badge;
};

TEST_F(FrameChangesTest, EveryChangedPixelLiesInTheAreaFoundAndSmallChangesStaySmall)
{
    struct Case {
        const char* what;
        std::function<void()> change;
        bool small; // touches less than a quarter of the screen
    };
    const std::vector<Case> cases = {
        {"the clock's text", [this] { clock->setText("00:59"); }, true},
        {"the clock's colour", [this] { clock->setTextColor(ui::Color::red()); }, true},
        {"the clock's alignment", [this] { clock->setTextAlignment(ui::TextAlignment::Right); }, true},
        {"the clock's font", [this] { clock->setFont(ui::Font::boldSystem(20)); }, true},
        {"one word of the clock coloured", [this] {
             ui::AttributedText text("01:00");
             text.setColor(3, 2, ui::Color::red());
             clock->setAttributedText(text);
         }, true},
        {"the tile's colour", [this] { tile->setBackgroundColor(ui::Color::rgb(0, 160, 0)); }, true},
        {"the tile's corners", [this] { tile->layer().cornerRadius = 30; }, true},
        {"the tile's shadow", [this] { tile->layer().shadowOffset = {0, 8}; }, true},
        {"the tile moved", [this] { tile->setFrame({60, 220, 200, 120}); }, true},
        {"the badge hidden", [this] { badge->setHidden(true); }, true},
        {"the badge faded", [this] { badge->setAlpha(0.5); }, true},
        {"the tile brought over the badge", [this] { root->bringSubviewToFront(tile.get()); }, false},
        {"the whole screen's colour", [this] { root->setBackgroundColor(ui::Color::black()); }, false},
    };
    const long long screen = static_cast<long long>(device.width()) * device.height();
    // The cases share one scene, and each leaves its change behind, so everything a case may alter
    // is put back first, including the order of tile and badge.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clock->setText("01:00");
        clock->setTextColor(ui::Color::black());
        clock->setTextAlignment(ui::TextAlignment::Left);
        clock->setFont(ui::Font::system(20));
        root->setBackgroundColor(ui::Color::whiteColor());
        tile->setFrame({40, 200, 200, 120});
        tile->setBackgroundColor(ui::Color::red());
        tile->layer().cornerRadius = 12;
        tile->layer().shadowOffset = {0, -3};
        badge->setHidden(false);
        badge->setAlpha(1);
        root->bringSubviewToFront(badge.get());
        // This listing takes in the reset itself, whatever region that gives; the one after it
        // must then find nothing.
        listFrame();
        const QImage before = render();
        EXPECT_TRUE(listFrame().isEmpty()) << "nothing changed, nothing to paint";

        c.change();
        const QRegion changed = listFrame();
        const QImage after = render();
        // Without a visible difference the check for pixels outside the region would pass for any
        // region, even an empty one.
        ASSERT_GT(differing(before, after), 0) << "the case changes what is shown";
        EXPECT_EQ(outside(before, after, changed), 0);
        if (c.small) {
            EXPECT_LT(areaOf(changed), screen / 4);
        }
        EXPECT_TRUE(listFrame().isEmpty()) << "the frame after the change is the one shown";
    }
}

TEST_F(FrameChangesTest, TheFirstFrameAndTheOneAfterForgettingArePaintedWhole)
{
    const QRegion whole(QRect(QPoint(), device.size()));
    EXPECT_EQ(listFrame(), whole);
    EXPECT_TRUE(listFrame().isEmpty());
    // Forgetting drops the list to compare with, so the same unchanged scene is reported whole
    // again, as on the first frame.
    changes.forget();
    EXPECT_EQ(listFrame(), whole);
}

} // namespace frame_changes_test
