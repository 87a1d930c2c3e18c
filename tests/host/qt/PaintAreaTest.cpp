#include "PaintFixture.h"

#include "host/qt/PaintArea.h"
#include "host/qt/TextBlockCache.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"

#include <QPaintEngine>
#include <QPainter>

#include <cmath>

namespace paint_area_test {

// A screen with a card that clips its content and casts a shadow well below it, a turned card, a view that does
// not clip, casts a shadow sideways and holds a child outside its bounds, a clock label and a button. Painting
// only part of the screen must give the very pixels of the whole screen painted there, and leave out the work
// for what lies elsewhere.
class PaintAreaTest : public hosttest::PaintFixture {
protected:
    PaintAreaTest()
    {
        card = ui::make<ui::View>(ui::Rect{40, 100, 200, 120});
        card->setBackgroundColor(ui::Color::red());
        card->setClipsToBounds(true);
        card->layer().cornerRadius = 10;
        card->layer().shadowOpacity = 0.8;
        card->layer().shadowRadius = 8;
        card->layer().shadowOffset = {0, 14};
        auto inside = ui::make<ui::Label>(ui::Rect{10, 10, 180, 30}, "inside the card");
        card->addSubview(inside);
        auto cutOff = ui::make<ui::View>(ui::Rect{150, 90, 100, 100}); // mostly outside the card: clipped
        cutOff->setBackgroundColor(ui::Color::blue());
        card->addSubview(cutOff);
        root->addSubview(card);

        turned = ui::make<ui::View>(ui::Rect{60, 300, 120, 60});
        turned->setBackgroundColor(ui::Color::rgb(0, 150, 0));
        turned->setClipsToBounds(true);
        turned->setTransform(ui::AffineTransform::rotation(M_PI / 5));
        root->addSubview(turned);

        loose = ui::make<ui::View>(ui::Rect{250, 100, 40, 40});
        loose->setBackgroundColor(ui::Color::rgb(200, 200, 0));
        loose->layer().shadowOpacity = 0.8;
        loose->layer().shadowRadius = 6;
        loose->layer().shadowOffset = {12, 0};
        auto outside = ui::make<ui::View>(ui::Rect{0, 60, 40, 40}); // below its superview's bounds
        outside->setBackgroundColor(ui::Color::blue());
        loose->addSubview(outside);
        root->addSubview(loose);

        clock = ui::make<ui::Label>(ui::Rect{20, 40, 120, 30}, "01:00");
        clock->setFont(ui::Font::system(20));
        root->addSubview(clock);
        button = ui::make<ui::Button>(ui::Rect{200, 400, 100, 40});
        button->setTitle("开始学习");
        button->setTitleColor(ui::Color::black());
        root->addSubview(button);
    }

    // The screen painted at scale 2 where `area` (pixels) lies, as a window system's partial repaint does; the
    // rest keeps a colour no view has.
    QImage renderPart(const QRegion& area)
    {
        driver.settle();
        const ui::Size screen = ui::Device::current().screenSize();
        QImage image(int(screen.width * 2), int(screen.height * 2), QImage::Format_ARGB32);
        image.fill(Qt::magenta);
        image.paintEngine()->setSystemClip(area);
        QPainter p(&image);
        p.fillRect(image.rect(), Qt::black);
        p.scale(2, 2);
        const qthost::PaintArea::Scope scope(area);
        qthost::ViewPainter::paintScreen(p);
        return image;
    }

    static QRect pixels(ui::Rect r)
    {
        return QRect(int(r.minX() * 2), int(r.minY() * 2), int(r.width() * 2), int(r.height() * 2));
    }

    std::shared_ptr<ui::View> card, turned, loose;
    std::shared_ptr<ui::Label> clock;
    std::shared_ptr<ui::Button> button;
};

TEST_F(PaintAreaTest, APartPaintedAloneLooksAsInTheWholeScreen)
{
    struct Case {
        const char* what;
        ui::Rect area; // points
    };
    const std::vector<Case> cases = {
        {"the card's shadow below it only", {60, 228, 60, 6}},
        {"the card's shadow beside it only", {241, 150, 4, 20}},
        {"the card's corner", {36, 96, 12, 12}},
        {"the label inside the card", {60, 112, 30, 10}},
        {"a corner of the turned card above its frame", {82, 266, 16, 16}},
        {"a child below a view that does not clip", {255, 165, 20, 20}},
        {"the shadow of a view that does not clip", {296, 110, 8, 20}},
        {"the clock's last digit", {60, 45, 10, 20}},
        {"the button's title", {230, 410, 20, 20}},
        {"the background away from every view", {300, 600, 20, 20}},
    };
    const QImage whole = render();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QRect area = pixels(c.area);
        const QImage part = renderPart(area);
        int wrong = 0, untouched = 0;
        for (int y = 0; y < part.height(); ++y)
            for (int x = 0; x < part.width(); ++x) {
                if (!area.contains(x, y)) untouched += part.pixel(x, y) == QColor(Qt::magenta).rgb();
                else wrong += part.pixel(x, y) != whole.pixel(x, y);
            }
        EXPECT_EQ(wrong, 0);
        EXPECT_GT(untouched, 0) << "only the area is painted";
    }
}

TEST_F(PaintAreaTest, TextOutsideTheAreaIsNotLaidOut)
{
    renderPart(pixels(ui::Device::current().screenBounds()));
    clock->setText("12:34");
    button->setTitle("再来一次");
    const std::size_t kept = qthost::TextBlockCache::shared().count();
    renderPart(pixels({300, 600, 20, 20}));
    EXPECT_EQ(qthost::TextBlockCache::shared().count(), kept) << "nothing new was laid out";
    renderPart(pixels({30, 45, 10, 10}));
    EXPECT_EQ(qthost::TextBlockCache::shared().count(), kept + 1) << "the clock is laid out once it is painted";
}

} // namespace paint_area_test
