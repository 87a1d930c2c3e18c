#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "support/WaitFor.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class PickerView;
class SideMenuController;
class SegmentedControl;
class Slider;
class Switch;
class TimePicker;
} // namespace ui

namespace testsupport {

// Drives the view kit the way a user and the platform would, for screen tests: a fresh application on a
// chosen device, a main run loop on a virtual clock, a key window, and helpers to find views, touch them
// through hit-testing, answer alerts and move time. Its destructor resets the kit's shared state.
class UiDriver {
public:
    explicit UiDriver(const ui::Device& device = ui::Device::phone320x568());
    ~UiDriver();
    UiDriver(const UiDriver&) = delete;
    UiDriver& operator=(const UiDriver&) = delete;

    // Setting up.
    ui::Window& window() { return *window_; }
    ui::Application& app() { return ui::Application::shared(); }
    fnd::RunLoop& loop() { return *loop_; }
    fnd::VirtualClock& clock() { return *clock_; }
    // Installs `controller` as the window's root and lets it appear.
    void showRoot(std::shared_ptr<ui::ViewController> controller);
    // The same inside a navigation controller, whose bar is hidden; returns it.
    std::shared_ptr<ui::NavigationController> showInNavigation(std::shared_ptr<ui::ViewController> controller);

    // Time.
    void advance(double seconds);
    // Moves to the next timed task and runs it; false when none is waiting.
    bool advanceToNextEvent();
    // Runs the posted tasks and lays out (no time passes).
    void settle();
    // Processes real posted work until `predicate` holds or `timeoutSeconds` of real time pass.
    bool runUntil(const std::function<bool()>& predicate, double timeoutSeconds = kPatience.count());

    // Finding views in all windows, topmost first.
    ui::View* findByTag(int tag) const;
    ui::View* findByName(const std::string& name) const;
    // A label, button, alert button or hint showing exactly `text`.
    ui::View* findByText(const std::string& text) const;
    template <class T>
    T* find(const std::function<bool(const T&)>& match = {}) const
    {
        T* found = nullptr;
        visit([&](ui::View& v) {
            auto* t = dynamic_cast<T*>(&v);
            if (!found && t && (!match || match(*t))) found = t;
        });
        return found;
    }
    template <class T>
    std::vector<T*> findAll() const
    {
        std::vector<T*> all;
        visit([&](ui::View& v) {
            if (auto* t = dynamic_cast<T*>(&v)) all.push_back(t);
        });
        return all;
    }
    // The navigation controller under the root (the root itself, a side menu's content, or a child).
    ui::NavigationController* navigation() const;
    // The side-menu container when it is the root.
    ui::SideMenuController* sideMenu() const;
    // The screen on top: of the presented chain, else of the navigation stack.
    ui::ViewController* topController() const;
    // The presented chain from the root's presented controller up.
    std::vector<ui::ViewController*> presentedChain() const;

    // Touching. Each call goes through the windows' hit-testing and gesture recognisers, and returns false
    // when the touch did not land on `view` (hidden, disabled, covered or off-screen).
    bool tap(ui::View& view);
    bool tap(const std::string& text);
    bool tapAt(ui::Point windowPoint);
    // Down on the view, held `holdSeconds`, moved away and lifted outside it.
    bool touchDownUpOutside(ui::View& view, double holdSeconds = 0);
    bool longPress(ui::View& view, double seconds = 0.6);
    bool swipe(ui::View& view, ui::SwipeGestureRecognizer::Direction direction, double distance = 100);
    bool drag(ui::View& view, ui::Point from, ui::Point to);

    // Controls, set as a user would.
    bool selectSegment(ui::SegmentedControl& control, int index);
    bool setSwitch(ui::Switch& control, bool on);
    bool slide(ui::Slider& slider, double value);
    bool pickRow(ui::PickerView& picker, int row);
    void pickTime(ui::TimePicker& picker, int hour, int minute);
    bool pressKey(const ui::KeyPress& key);

    // Modal UI.
    ui::AlertView* topAlert() const { return ui::AlertView::topAlert(); }
    // Taps button `index` of the top alert; false when there is no alert or no such button.
    bool pressAlertButton(int index);
    bool pressSheetButton(int index);
    // Types into the top alert's text field; false when there is no such field.
    bool typeInAlertField(const std::string& text);
    ui::ProgressHUD* hud() const;
    const std::vector<std::string>& hints() const;

    // The view tree of every window as indented text, one view per line.
    std::string dumpTree() const;

private:
    void visit(const std::function<void(ui::View&)>& fn) const;
    ui::Point centerInWindow(const ui::View& view) const;
    bool touchSequence(ui::View& view, ui::Point down, const std::vector<ui::Point>& moves, ui::Point up,
                       double holdSeconds = 0);

    std::shared_ptr<fnd::VirtualClock> clock_;
    std::shared_ptr<fnd::RunLoop> loop_;
    std::shared_ptr<ui::Window> window_;
};

} // namespace testsupport
