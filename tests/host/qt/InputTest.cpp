/*
 * Sends Qt mouse, wheel and key events to a host window and checks what the views of the test
 * driver's window receive, then checks how command-line arguments are parsed. The host window is
 * not handed the views: the driver and its views are set up first, and the events reach them from
 * there. Events are delivered synchronously, so counts and lists can be checked on the line after
 * a send.
 */
#include "host/qt/HostOptions.h"
#include "host/qt/HostWindow.h"
#include "platform/ui/Button.h"
#include "platform/ui/Responder.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "support/UiDriver.h"

#include "QtTestApp.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace input_test {

// Qt reports the buttons held after the event, so a release carries none while a press or move
// carries the left one.
void mouse(QWidget& w, QEvent::Type type, QPointF at)
{
    QMouseEvent e(type, at, w.mapToGlobal(at), Qt::LeftButton,
                  type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &e);
}

TEST(HostInputTest, MouseClicksBecomeTapsAndDragsLeaveButtons)
{
    // A QWidget cannot be created before the QApplication exists.
    hosttest::qtApp();
    testsupport::UiDriver ui;
    auto button = ui::make<ui::Button>(ui::Rect{100, 100, 100, 50});
    std::vector<std::string> events;
    button->addTarget([&](ui::Control&) { events.push_back("inside"); }, ui::TouchUpInside);
    button->addTarget([&](ui::Control&) { events.push_back("outside"); }, ui::TouchUpOutside);
    ui.window().addSubview(button);
    qthost::HostWindow window;
    ASSERT_EQ(window.size(), QSize(320, 568));

    mouse(window, QEvent::MouseButtonPress, {150, 125});
    mouse(window, QEvent::MouseButtonRelease, {150, 125});
    mouse(window, QEvent::MouseButtonPress, {150, 125});
    // The button spans 100 to 150 from top to bottom, so a drag to 400 ends well below it, and the
    // release counts as outside.
    mouse(window, QEvent::MouseMove, {150, 400});
    mouse(window, QEvent::MouseButtonRelease, {150, 400});
    EXPECT_EQ(events, (std::vector<std::string>{"inside", "outside"}));

    QWheelEvent wheel({150, 125}, window.mapToGlobal(QPointF(150, 125)), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(&window, &wheel);
    EXPECT_EQ(events.size(), 2u) << "turning the wheel over a button does not press it";
}

// Turns are given in eighths of a degree, 120 to a usual notch of 15 degrees; the pixel delta
// stays empty, so the host has the angle alone to go by.
void wheel(QWidget& w, QPointF at, QPoint eighths, Qt::ScrollPhase phase)
{
    QWheelEvent e(at, w.mapToGlobal(at), {}, eighths, Qt::NoButton, Qt::NoModifier, phase, false);
    QApplication::sendEvent(&w, &e);
}

TEST(HostInputTest, ASidewaysWheelGestureSwipesAsOneStrokeAndPressesNothing)
{
    hosttest::qtApp();
    testsupport::UiDriver ui;
    auto row = ui::make<ui::Button>(ui::Rect{0, 100, 320, 50});
    int swipes = 0, presses = 0;
    row->addTarget([&](ui::Control&) { ++presses; }, ui::TouchUpInside);
    row->addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
        ui::SwipeGestureRecognizer::Direction::Left, [&](ui::GestureRecognizer&) { ++swipes; }));
    ui.window().addSubview(row);
    qthost::HostWindow window;

    // Notches to the right (15 points each, less than a swipe alone) add up to one stroke: 30 points swipe.
    wheel(window, {200, 125}, {-120, 0}, Qt::ScrollBegin);
    EXPECT_EQ(swipes, 0);
    wheel(window, {200, 125}, {-120, 0}, Qt::ScrollUpdate);
    // The second notch already reaches 30 points; this third one makes 45, and the count must
    // still be 1, since one gesture swipes once.
    wheel(window, {200, 125}, {-120, 0}, Qt::ScrollUpdate);
    EXPECT_EQ(swipes, 1);
    wheel(window, {200, 125}, {0, 0}, Qt::ScrollEnd);
    EXPECT_FALSE(ui.window().isTracking()) << "the gesture's end lets go";
    // A wheel stroke still running gives way to a mouse press.
    wheel(window, {200, 125}, {-120, 0}, Qt::NoScrollPhase);
    // The single notch before had no phase and no closing event, so its stroke is still open when
    // the button goes down. Its 15 points are too few for a second swipe.
    mouse(window, QEvent::MouseButtonPress, {200, 125});
    mouse(window, QEvent::MouseButtonRelease, {200, 125});
    EXPECT_EQ(swipes, 1);
    EXPECT_EQ(presses, 1) << "only the click pressed the row";
}

TEST(HostInputTest, KeysGoToTheFirstResponder)
{
    hosttest::qtApp();
    // Accepts first responder status and records each key it is handed, so the test can compare
    // the order as well as the content.
    struct Field : ui::View {
        using ui::View::View;
        std::vector<std::string> typed;
        bool canBecomeFirstResponder() const override { return true; }
        bool handleKey(const ui::KeyPress& k) override
        {
            // Return is recorded as a backslash and an n, two visible characters, because it is
            // recognised by its key and not by its text; the event sent below carries no text at
            // all.
            typed.push_back(k.key == ui::KeyPress::Key::Return ? "\\n" : k.text);
            return true;
        }
    };
    testsupport::UiDriver ui;
    auto field = ui::make<Field>(ui::Rect{0, 0, 100, 30});
    ui.window().addSubview(field);
    field->becomeFirstResponder();
    qthost::HostWindow window;
    QKeyEvent a(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(&window, &a);
    QApplication::sendEvent(&window, &enter);
    EXPECT_EQ(field->typed, (std::vector<std::string>{"a", "\\n"}));
}

// A repeated --microphone or --camera adds to its list in the order given.
TEST(HostOptionsTest, ReadsTheCommandLine)
{
    const auto o = qthost::HostOptions::parse({"--home", "/tmp/h", "--screenshot", "s.png", "--after", "2.5",
                                               "--device", "tablet", "--frame-log", "--microphone", "a.wav",
                                               "--microphone", "b.wav", "--camera", "qr.png", "--camera", "card.png"});
    EXPECT_TRUE(o.error.empty());
    EXPECT_TRUE(o.frameLog);
    EXPECT_EQ(o.home, "/tmp/h");
    EXPECT_EQ(o.screenshot, "s.png");
    EXPECT_EQ(o.after, 2.5);
    EXPECT_EQ(o.device, "tablet");
    EXPECT_EQ(o.microphones, (std::vector<std::string>{"a.wav", "b.wav"}));
    EXPECT_EQ(o.cameraPictures, (std::vector<std::string>{"qr.png", "card.png"}));
    // In turn: a delay that is no number, a negative one, an unknown device, an option without its
    // value, an unknown option, and another without its value. Each must set the error text.
    const std::vector<std::vector<std::string>> bad = {
        {"--after", "soon"}, {"--after", "-1"}, {"--device", "watch"}, {"--screenshot"}, {"--verbose"}, {"--camera"}};
    for (const auto& args : bad) EXPECT_FALSE(qthost::HostOptions::parse(args).error.empty()) << args[0];
}

}  // namespace input_test
