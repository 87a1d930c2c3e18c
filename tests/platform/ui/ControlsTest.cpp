/*
 * Sends simulated touches to the standard controls and gesture recognisers and checks what they
 * report. The fixture puts a full-screen root view in the driver's window, add() places controls
 * on it, and record() turns control events into a list of names that can be compared in order. The
 * first cases cover event order, refused taps and values changed by the user. The later ones cover
 * how controls share touches with recognisers on their ancestors, and behaviour that depends on
 * the clock.
 */
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TimePicker.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

using ui::Rect;

namespace controls_test {

class ControlsTest : public ::testing::Test {
protected:
    // The root has to be in the window before any control is added, since the driver's taps are
    // aimed at views on screen.
    ControlsTest()
    {
        root = ui::make<ui::View>(ui::Device::current().screenBounds());
        ui.window().addSubview(root);
    }
    // Views added later lie above earlier ones, which the covered-button case relies on. The
    // returned pointer shares ownership with the view tree.
    template <class T, class... Args>
    std::shared_ptr<T> add(Args&&... args)
    {
        auto v = ui::make<T>(std::forward<Args>(args)...);
        root->addSubview(v);
        return v;
    }
    // Records the control events a control sends, by name.
    std::vector<std::string> events;
    void record(ui::Control& c)
    {
        const std::pair<unsigned, const char*> names[] = {
            {ui::TouchDown, "down"},     {ui::TouchUpInside, "upInside"}, {ui::TouchUpOutside, "upOutside"},
            {ui::TouchDragExit, "exit"}, {ui::TouchDragEnter, "enter"},   {ui::ValueChanged, "changed"},
            {ui::TouchCancel, "cancel"}};
        // The name is copied into the block as a pointer to a string literal, so it stays valid
        // after the local table is gone.
        for (auto [event, name] : names) c.addTarget([this, n = name](ui::Control&) { events.push_back(n); }, event);
    }

    testsupport::UiDriver ui;
    std::shared_ptr<ui::View> root;
};

TEST_F(ControlsTest, ButtonSendsUpInsideOrUpOutside)
{
    auto button = add<ui::Button>(Rect{20, 20, 100, 44});
    record(*button);
    EXPECT_TRUE(ui.tap(*button));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "upInside"}));
    events.clear();
    EXPECT_TRUE(ui.touchDownUpOutside(*button));
    // Leaving the button while pressed sends an exit first, and the release outside then replaces
    // "upInside".
    EXPECT_EQ(events, (std::vector<std::string>{"down", "exit", "upOutside"}));
}

TEST_F(ControlsTest, HiddenDisabledAndCoveredButtonsRefuseTaps)
{
    auto button = add<ui::Button>(Rect{20, 20, 100, 44});
    record(*button);
    button->setEnabled(false);
    EXPECT_FALSE(ui.tap(*button));
    button->setEnabled(true);
    button->setHidden(true);
    EXPECT_FALSE(ui.tap(*button));
    button->setHidden(false);
    // The cover handles nothing itself, but it is on top and contains the button's whole frame, so
    // it receives the touch instead.
    auto cover = add<ui::View>(Rect{0, 0, 200, 200});
    EXPECT_FALSE(ui.tap(*button));
    cover->removeFromSuperview();
    EXPECT_TRUE(ui.tap(*button));
    // Only the last tap left a trace, so the three refused ones did not send even a "down".
    EXPECT_EQ(events, (std::vector<std::string>{"down", "upInside"}));
}

TEST_F(ControlsTest, TitleAndImageFallBackToNormalState)
{
    ui::Button b;
    b.setTitle("播放");
    b.setTitle("暂停", ui::Selected);
    b.setImage(ui::Image::named("play.png"));
    EXPECT_EQ(b.currentTitle(), "播放");
    b.setSelected(true);
    // A state with a title of its own uses it. The image was set for the normal state only, so it
    // still shows while the button is selected and highlighted.
    EXPECT_EQ(b.currentTitle(), "暂停");
    b.setHighlighted(true);
    EXPECT_EQ(b.currentTitle(), "暂停") << "selected+highlighted falls back to selected";
    EXPECT_EQ(b.currentImage()->name, "play.png");
    b.setEnabled(false);
    b.setSelected(false);
    b.setHighlighted(false);
    // Disabled has no title of its own either, so it falls back to the normal one.
    EXPECT_EQ(b.currentTitle(), "播放");
}

TEST_F(ControlsTest, SwitchSegmentAndPickerReportUserChanges)
{
    auto sw = add<ui::Switch>(Rect{10, 10, 51, 31});
    record(*sw);
    EXPECT_TRUE(ui.setSwitch(*sw, true));
    EXPECT_TRUE(sw->isOn());
    // The driver still reports success when the switch already has the wanted value. Only the
    // event is left out.
    EXPECT_TRUE(ui.setSwitch(*sw, true));
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 1) << "setting the same value sends nothing";

    events.clear();
    auto seg = add<ui::SegmentedControl>(std::vector<std::string>{"按班级", "按年级", "所有人"}, Rect{10, 60, 300, 30});
    record(*seg);
    seg->setSelectedSegmentIndex(0);
    EXPECT_TRUE(ui.selectSegment(*seg, 2));
    EXPECT_EQ(seg->selectedSegmentIndex(), 2);
    EXPECT_TRUE(ui.selectSegment(*seg, 2));
    EXPECT_EQ(std::count(events.begin(), events.end(), "changed"), 1);

    auto picker = add<ui::PickerView>(Rect{10, 100, 300, 160}, std::vector<std::string>{"a", "b", "c", "d"});
    int chosen = -1;
    // The picker reports through this callback and not through a control event, which is why it is
    // not recorded like the others.
    picker->onSelect = [&](int row) { chosen = row; };
    EXPECT_TRUE(ui.pickRow(*picker, 3));
    EXPECT_EQ(picker->selectedRow(), 3);
    EXPECT_EQ(chosen, 3);

    auto time = add<ui::TimePicker>(Rect{10, 300, 300, 100});
    record(*time);
    events.clear();
    // Minutes above 59 carry into the hour: 20:75 becomes 20 + 1 hours and 75 - 60 = 15 minutes.
    // The whole change is one event.
    ui.pickTime(*time, 20, 75);
    EXPECT_EQ(time->describe(), "TimePicker 21:15");
    EXPECT_EQ(events, (std::vector<std::string>{"changed"}));
}

TEST_F(ControlsTest, PickerRowFramesAreWhereATapSelectsThem)
{
    auto picker = add<ui::PickerView>(Rect{10, 100, 300, 160}, std::vector<std::string>{"a", "b", "c", "d", "e"});
    picker->selectRow(2);
    EXPECT_EQ(picker->rowFrame(2).midY(), picker->bounds().midY()) << "the selected row stands across the middle";
    EXPECT_LT(picker->rowFrame(1).maxY(), picker->rowFrame(2).midY());
    for (int row : {3, 1, 0, 2}) {
        // Row frames move with the wheel, so each is read again after the previous tap. The null
        // target converts the point to window coordinates, which tapAt expects. The order 3, 1, 0,
        // 2 from row 2 covers steps of one and two rows in both directions.
        EXPECT_TRUE(ui.tapAt(picker->convertPointTo(picker->rowFrame(row).center(), nullptr)));
        EXPECT_EQ(picker->selectedRow(), row) << "a tap where row " << row << " stands turns the wheel to it";
    }
}

TEST_F(ControlsTest, NonContinuousSliderFiresOnceOnRelease)
{
    auto slider = add<ui::Slider>(Rect{10, 10, 200, 30});
    slider->continuous = false;
    slider->maximumValue = 100;
    int changes = 0;
    double heard = -1;
    slider->addTarget([&](ui::Control& c) { ++changes; heard = static_cast<ui::Slider&>(c).value(); }, ui::ValueChanged);
    EXPECT_TRUE(ui.slide(*slider, 50));
    // All the moves of the drag count as one change, sent with the final value on release.
    EXPECT_EQ(changes, 1);
    EXPECT_NEAR(heard, 50, 0.5);
    slider->continuous = true;
    EXPECT_TRUE(ui.slide(*slider, 80));
    // The counter stood at 1 from the first drag, so this asks for at least two reports from the
    // second one.
    EXPECT_GT(changes, 2) << "continuous sliders report while dragging";
    EXPECT_NEAR(slider->value(), 80, 0.5);
}

TEST_F(ControlsTest, SliderThumbStaysWholeAtBothEndsAndDragsMapBackToValues)
{
    auto slider = add<ui::Slider>(Rect{10, 10, 200, 22});
    slider->maximumValue = 40;
    const double r = ui::Slider::kThumbRadius;
    // The thumb's centre travels from r to 200 - r, so it is never cut off at an end. The middle
    // value 20 of 40 lands at 100, and values outside the range, -5 and 99, are held at the
    // nearest end.
    for (const auto& [value, x] : {std::pair{0.0, r}, {40.0, 200 - r}, {20.0, 100.0}, {-5.0, r}, {99.0, 200 - r}}) {
        slider->setValue(value);
        EXPECT_DOUBLE_EQ(slider->thumbX(), x) << "value " << value;
    }
    slider->setValue(0);
    EXPECT_TRUE(ui.slide(*slider, 10));
    EXPECT_NEAR(slider->value(), 10, 0.2);
    // The y of 11 is the middle of the 22-point slider. Only x matters for the value, and it stops
    // at the maximum.
    EXPECT_TRUE(ui.drag(*slider, {slider->thumbX(), 11}, {198, 11})) << "dragged past the thumb's last place";
    EXPECT_DOUBLE_EQ(slider->value(), 40);
}

// Refuses touches whose view is a button, like the options overlays of the list screens.
struct RefuseButtons : ui::GestureRecognizerDelegate {
    // The touch carries the view that was hit, not the one that owns the recogniser, so an
    // ancestor's filter can tell a button from plain background.
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& t) override
    {
        return dynamic_cast<ui::Button*>(t.view) == nullptr;
    }
};

TEST_F(ControlsTest, GestureFilterSeesTheTouchedViewKind)
{
    auto overlay = add<ui::View>(ui::Device::current().screenBounds());
    auto button = ui::make<ui::Button>(Rect{100, 100, 80, 40});
    overlay->addSubview(button);
    auto plainImage = ui::make<ui::View>(Rect{100, 200, 80, 40});
    overlay->addSubview(plainImage);
    int taps = 0, presses = 0;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; });
    auto filter = std::make_shared<RefuseButtons>();
    tap->setDelegate(filter);
    overlay->addGestureRecognizer(tap);
    button->addTarget([&](ui::Control&) { ++presses; }, ui::TouchUpInside);

    EXPECT_TRUE(ui.tap(*button));
    EXPECT_EQ(presses, 1);
    // The touch began on the button, so the filter kept it from the overlay's recogniser while the
    // button itself still worked.
    EXPECT_EQ(taps, 0);
    EXPECT_TRUE(ui.tap(*plainImage));
    EXPECT_EQ(taps, 1);
}

// Counts the touches it is asked about, as a share menu's filter that closes the menu on any touch does.
struct CountingFilter : ui::GestureRecognizerDelegate {
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch&) override
    {
        ++asked;
        return true;
    }
    // Counts questions, not recognised taps. The filter always agrees, so a tap that fails to fire
    // was not stopped by it.
    int asked = 0;
};

TEST_F(ControlsTest, ControlsWinOverAncestorTapsButNotOverTheirOwn)
{
    auto button = add<ui::Button>(Rect{100, 100, 80, 40});
    int taps = 0, presses = 0;
    auto tap = std::make_shared<ui::TapGestureRecognizer>([&](ui::GestureRecognizer&) { ++taps; });
    auto filter = std::make_shared<CountingFilter>();
    tap->setDelegate(filter);
    root->addGestureRecognizer(tap);
    button->addTarget([&](ui::Control&) { ++presses; }, ui::TouchUpInside);
    EXPECT_TRUE(ui.tap(*button));
    EXPECT_EQ(presses, 1);
    // The filter allowed the touch, so it is the control that keeps the ancestor's tap from
    // firing.
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(filter->asked, 1) << "the ancestor's filter still hears of a touch on the control";
    // This point is on the root but outside the button, where the same recogniser fires as usual.
    EXPECT_TRUE(ui.tapAt({10, 400}));
    EXPECT_EQ(taps, 1);
}

TEST_F(ControlsTest, LongPressAndSwipeAreRecognisedOnTheClock)
{
    auto pad = add<ui::View>(Rect{0, 100, 320, 200});
    std::vector<ui::GestureRecognizer::State> states;
    pad->addGestureRecognizer(
        std::make_shared<ui::LongPressGestureRecognizer>([&](ui::GestureRecognizer& g) { states.push_back(g.state()); }));
    int lefts = 0;
    pad->addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
        ui::SwipeGestureRecognizer::Direction::Left, [&](ui::GestureRecognizer&) { ++lefts; }));
    EXPECT_TRUE(ui.longPress(*pad, 0.3));
    // A press of 0.3 s leaves no state at all, not even a failed one. At 0.6 s the block runs
    // twice, once for Began and once for Ended.
    EXPECT_TRUE(states.empty()) << "too short";
    EXPECT_TRUE(ui.longPress(*pad, 0.6));
    EXPECT_EQ(states, (std::vector{ui::GestureRecognizer::State::Began, ui::GestureRecognizer::State::Ended}));
    // The driver reports that the swipe was delivered, but a recogniser set to Left ignores it.
    EXPECT_TRUE(ui.swipe(*pad, ui::SwipeGestureRecognizer::Direction::Right));
    EXPECT_EQ(lefts, 0);
    EXPECT_TRUE(ui.swipe(*pad, ui::SwipeGestureRecognizer::Direction::Left));
    EXPECT_EQ(lefts, 1);
}

TEST_F(ControlsTest, ActivityIndicatorTurnsOnTheMainClockWhileAnimating)
{
    auto spinner = add<ui::ActivityIndicatorView>();
    EXPECT_TRUE(spinner->isHidden());
    spinner->startAnimating();
    EXPECT_FALSE(spinner->isHidden());
    std::vector<int> spokes;
    for (int i = 0; i < 5; ++i) {
        // Read before the clock moves, so the first value is the starting spoke. Three spokes each
        // quarter second make twelve a turn, and the fifth reading is back at 0.
        spokes.push_back(spinner->leadingSpoke());
        ui.advance(0.25);
    }
    EXPECT_EQ(spokes, (std::vector<int>{0, 3, 6, 9, 0})) << "a quarter turn each quarter second";
    spinner->stopAnimating();
    EXPECT_TRUE(spinner->isHidden());
    // After the fifth advance the leading spoke would be 3, so the 0 here comes from stopping,
    // which resets the turn.
    EXPECT_EQ(spinner->leadingSpoke(), 0);
}

}  // namespace controls_test
