// Where the flow runner finds and touches what a person sees: a card of a list scrolled partly under the list's
// top edge, where a title bar stands, is seen and tapped only in the part the list still draws; a view shown
// inside a disabled control is seen but not enabled; the screen is still only when nothing on it moves; a clock
// on screen is read at or past a time.
#include "host/qt/flow/ScreenQuery.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewAnimator.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace screen_query_test {

using qthost::ScreenQuery;

// A title bar that takes touches over a list that starts below it, holding one 200-point card at `cardTop`
// of the list's content; the list is scrolled down by `offset`.
struct ListUnderBar {
    explicit ListUnderBar(double cardTop, double offset)
    {
        auto bar = ui::make<ui::Button>(ui::Rect{0, 0, 320, 64});
        bar->setName("bar");
        bar->setBackgroundColor(ui::Color::rgb(233, 30, 99));
        bar->addTarget([this](ui::Control&) { ++barTaps; }, ui::TouchUpInside);
        auto list = ui::make<ui::ScrollView>(ui::Rect{0, 64, 320, 504});
        list->setContentSize({320, 2000});
        auto card = ui::make<ui::Button>(ui::Rect{10, cardTop, 300, 200});
        card->setName("cover");
        card->setTitle("work");
        card->addTarget([this](ui::Control&) { ++cardTaps; }, ui::TouchUpInside);
        list->addSubview(card);
        ui.window().addSubview(bar);
        ui.window().addSubview(list);
        list->setContentOffset({0, offset});
        ui.settle();
    }

    testsupport::UiDriver ui;
    int barTaps = 0, cardTaps = 0;
};

TEST(ScreenQueryTest, ACardHalfUnderTheBarIsSeenAndTappedWhereTheListDrawsIt)
{
    // The card's top 140 points are scrolled above the list's edge: its middle lies under the bar.
    ListUnderBar screen(0, 140);
    const auto spots = ScreenQuery::showing("cover");
    ASSERT_EQ(spots.size(), 1u);
    const ui::Rect shown = spots[0].view->convertRectTo(spots[0].area, nullptr);
    EXPECT_DOUBLE_EQ(shown.minY(), 64);
    EXPECT_DOUBLE_EQ(shown.maxY(), 124);
    EXPECT_EQ(ScreenQuery::coveringView(spots[0]), nullptr);
    ASSERT_TRUE(ScreenQuery::tap(spots[0]));
    EXPECT_EQ(screen.cardTaps, 1);
    EXPECT_EQ(screen.barTaps, 0) << "the touch went to the bar over the card's hidden middle";
    screen.cardTaps = 0;
    ASSERT_TRUE(ScreenQuery::tap(*spots[0].view));
    EXPECT_EQ(screen.cardTaps, 1);
}

TEST(ScreenQueryTest, ACardScrolledWhollyOutOfTheListIsNotSeenThoughItsPlaceIsOnTheScreen)
{
    for (const double offset : {210.0, 400.0}) {
        ListUnderBar screen(0, offset);
        EXPECT_TRUE(ScreenQuery::showing("cover").empty()) << offset;
        EXPECT_TRUE(ScreenQuery::showing("cover", ScreenQuery::Covered::Included).empty()) << offset;
        EXPECT_EQ(ScreenQuery::visibleTexts().find("work"), std::string::npos) << offset;
    }
    // Wholly inside the list it is seen whole.
    ListUnderBar screen(300, 0);
    const auto spots = ScreenQuery::showing("cover");
    ASSERT_EQ(spots.size(), 1u);
    EXPECT_DOUBLE_EQ(spots[0].area.size.height, 200);
}

TEST(ScreenQueryTest, AViewIsEnabledUnlessItOrAControlHoldingItIsDisabled)
{
    struct Case {
        const char* name;
        bool buttonEnabled;
        bool holderEnabled;
        bool labelEnabled; // a label on the button
    };
    const Case cases[] = {
        {"all enabled", true, true, true},
        {"the button disabled", false, true, false},
        {"the control holding the button disabled", true, false, false},
    };
    for (const Case& c : cases) {
        testsupport::UiDriver ui;
        auto holder = ui::make<ui::Control>(ui::Rect{0, 100, 320, 100});
        auto button = ui::make<ui::Button>(ui::Rect{10, 10, 200, 44});
        button->setTitle("A. apple");
        auto label = ui::make<ui::Label>(ui::Rect{0, 0, 60, 20}, "on it");
        button->addSubview(label);
        holder->addSubview(button);
        ui.window().addSubview(holder);
        button->setEnabled(c.buttonEnabled);
        holder->setEnabled(c.holderEnabled);
        ui.settle();
        const auto titles = ScreenQuery::showing("A. apple");
        const auto labels = ScreenQuery::showing("on it");
        ASSERT_EQ(titles.size(), 1u) << c.name << ": a disabled button is still seen";
        ASSERT_EQ(labels.size(), 1u) << c.name;
        EXPECT_EQ(ScreenQuery::isEnabled(titles[0]), c.buttonEnabled && c.holderEnabled) << c.name;
        EXPECT_EQ(ScreenQuery::isEnabled(labels[0]), c.labelEnabled) << c.name;
    }
}

TEST(ScreenQueryTest, TheScreenIsStillOnlyWhenNothingOnItMovesOfItself)
{
    struct Case {
        const char* name;
        std::function<void(ui::View& holder)> start; // puts a view in the holder and sets it moving
    };
    const Case cases[] = {
        {"a wheel turning to a row",
         [](ui::View& holder) {
             auto wheel = ui::make<ui::PickerView>(ui::Rect{20, 100, 280, 3 * ui::PickerView::rowHeight()},
                                                   std::vector<std::string>{"Red", "Green", "Blue"});
             holder.addSubview(wheel);
             wheel->selectRow(2, true);
         }},
        {"a list in an animated scroll",
         [](ui::View& holder) {
             auto list = ui::make<ui::ScrollView>(ui::Rect{0, 64, 320, 400});
             list->setContentSize({320, 2000});
             holder.addSubview(list);
             list->setContentOffset({0, 300}, true);
         }},
        {"a view animation",
         [](ui::View& holder) {
             auto card = ui::make<ui::View>(ui::Rect{10, 10, 100, 100});
             holder.addSubview(card);
             ui::ViewAnimator::shared().animate(0.5, [&card] { card->setAlpha(0.2); });
         }},
        {"a layer animation",
         [](ui::View& holder) {
             auto card = ui::make<ui::View>(ui::Rect{10, 10, 100, 100});
             holder.addSubview(card);
             card->layer().addAnimation(ui::LayerAnimation::basic("opacity", 1, 0, 0.5), "fade");
         }},
    };
    for (const Case& c : cases)
        for (const bool hidden : {false, true}) {
            testsupport::UiDriver ui;
            auto holder = ui::make<ui::View>(ui::Rect{0, 0, 320, 568});
            holder->setHidden(hidden);
            ui.window().addSubview(holder);
            ui.settle();
            ASSERT_TRUE(ScreenQuery::isStill()) << c.name << ": nothing moves yet";
            c.start(*holder);
            ui.settle();
            EXPECT_EQ(ScreenQuery::isStill(), hidden) << c.name << (hidden ? ", hidden: off screen" : ", shown");
            ui.advance(2);
            EXPECT_TRUE(ScreenQuery::isStill()) << c.name << ", ended";
        }
}


TEST(ScreenQueryTest, AClockOnScreenIsReadAtOrPastATimeWithTheSameTextAroundIt)
{
    struct Case {
        const char* sample;
        std::vector<const char*> shown; // the texts of labels on screen, the hidden one last
        std::optional<std::string> seen;
    };
    const Case cases[] = {
        {"00:05/00:25", {"00:05/00:25"}, "00:05/00:25"},
        {"00:05/00:25", {"00:17/00:25"}, "00:17/00:25"},   // a clock that moved on while the screen was busy
        {"00:05/00:25", {"01:02/00:25"}, "01:02/00:25"},   // minutes count
        {"00:15/00:25", {"00:14/00:25"}, std::nullopt},    // not yet
        {"00:05/00:25", {"00:30/00:40"}, std::nullopt},    // another clock
        {"00:05/00:25", {"00:25"}, std::nullopt},          // the length alone
        {"00:05/00:25", {"00:06/00:25 left"}, std::nullopt},
        {"00:05/00:25", {"00:30/00:40", "00:09/00:25"}, "00:09/00:25"},
        {"00:05/00:25", {"00:04/00:25", "00:09/00:25"}, std::nullopt}, // the later one is hidden
    };
    for (const Case& c : cases) {
        testsupport::UiDriver ui;
        double top = 0;
        std::shared_ptr<ui::Label> last;
        for (const char* text : c.shown) {
            last = ui::make<ui::Label>(ui::Rect{0, top += 40, 320, 30}, text);
            ui.window().addSubview(last);
        }
        if (c.shown.size() > 1 && !c.seen) last->setHidden(true);
        ui.settle();
        EXPECT_EQ(ScreenQuery::showingTimeAtOrPast(c.sample), c.seen) << c.sample << " on " << c.shown.front();
    }
}

} // namespace screen_query_test
