/*
 * Runs an application for a test and plays the user in front of it. The touch helpers work out
 * points in window coordinates and, but for tapAt, meet in touchSequence, which checks that the
 * view would really receive the touch before sending it to the window. Actions settle the loop and
 * the layout, so a test can look at the result straight away. Time moves on the virtual clock when
 * a test advances it; runUntil waits in real time instead. The kit's state is shared by the whole
 * process, so one driver should live at a time.
 */
#include "support/UiDriver.h"

#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Hint.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/Label.h"
#include "platform/ui/OverlayWindow.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Responder.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TimePicker.h"
#include "platform/ui/ViewAnimator.h"
#include "support/WaitFor.h"
#include "support/im/StoreWrites.h"

#include <chrono>
#include <cxxabi.h>
#include <sstream>

namespace testsupport {

namespace {
// Clears what the kit keeps for the whole process. It runs when a driver is made and again when it
// goes, so a test neither inherits windows, hints or pasteboard text nor leaves them behind.
void resetKit()
{
    ui::OverlayWindow::reset();
    ui::Application::reset();
    ui::Hint::clearLog();
    ui::EditMenu::shared().hide();
    ui::Keyboard::reset();
    ui::Pasteboard::general().clear();
    ui::ImageCache::reset();
    ui::ViewAnimator::shared().reset();
}

std::string className(const ui::View& v)
{
    int status = 0;
    // The demangled name is allocated with malloc and belongs to the caller, so it is copied into
    // `out` before it is freed. When demangling fails the raw type name serves, and freeing null
    // does nothing.
    char* name = abi::__cxa_demangle(typeid(v).name(), nullptr, nullptr, &status);
    std::string out = status == 0 && name ? name : typeid(v).name();
    std::free(name);
    return out;
}
} // namespace

UiDriver::UiDriver(const ui::Device& device)
    : clock_(std::make_shared<fnd::VirtualClock>()), loop_(std::make_shared<fnd::RunLoop>(clock_))
{
    resetKit();
    // The main loop and the device are in place before the window is made and shown, so whatever
    // that posts or asks about the screen finds this driver's own.
    fnd::RunLoop::setMain(loop_);
    ui::Device::use(device);
    window_ = std::make_shared<ui::Window>(device.screenBounds());
    window_->makeKeyAndVisible();
}

UiDriver::~UiDriver()
{
    // The window goes first, while the main loop is still set, so views that it releases can still
    // reach the loop; what they post is discarded below with the rest.
    window_.reset();
    resetKit();
    // What the test left waiting (animations holding screens) ends here, not on a worker that still holds the loop.
    loop_->discardPending();
    fnd::RunLoop::setMain(nullptr);
    ui::Device::use(ui::Device::phone320x568());
}

void UiDriver::showRoot(std::shared_ptr<ui::ViewController> controller)
{
    window_->setRootViewController(std::move(controller));
    settle();
}

std::shared_ptr<ui::NavigationController> UiDriver::showInNavigation(std::shared_ptr<ui::ViewController> controller)
{
    auto nav = std::make_shared<ui::NavigationController>(std::move(controller));
    nav->setNavigationBarHidden(true);
    showRoot(nav);
    return nav;
}

void UiDriver::advance(double seconds)
{
    loop_->advance(fnd::seconds(seconds));
    settle();
}

bool UiDriver::advanceToNextEvent()
{
    // Posted work runs first, since it may set the very timer that is looked for next.
    settle();
    const auto due = loop_->nextDueTime();
    if (!due) return false;
    // Moves by exactly the time left: a task due at 5.0 s with the clock at 3.5 s advances it by
    // 1.5 s. An overdue task gives a negative difference, which is raised to zero so that the
    // clock never runs back.
    loop_->advance(std::max(fnd::Duration::zero(), *due - clock_->monotonicNow()));
    settle();
    return true;
}

void UiDriver::settle()
{
    settleLoop(*loop_, 100);
    // Layout follows the tasks, as they may have changed the views, and hit-testing needs current
    // frames. Work posted by the layout itself waits for the next run of the loop.
    for (ui::Window* w : app().windows()) w->layoutIfNeeded();
}

bool UiDriver::runUntil(const std::function<bool()>& predicate, double timeoutSeconds)
{
    const auto limit = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::duration<double>(timeoutSeconds));
    // The result is taken before the last settle, so work done there may already have changed what
    // the predicate looked at.
    const bool ok = waitFor(*loop_, predicate, limit);
    settle();
    return ok;
}

// Walks from front to back: the last window first, a view before its subviews, and the last
// subview first. In a window holding A (with a1, a2) and then B, the order is window, B, A, a2,
// a1. The find helpers keep the first match, so this order decides which view wins.
void UiDriver::visit(const std::function<void(ui::View&)>& fn) const
{
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        fn(v);
        // A copy of the list, so that a callback which adds or removes subviews does not upset the
        // iteration.
        const auto children = v.subviews();
        for (auto it = children.rbegin(); it != children.rend(); ++it) walk(**it);
    };
    auto windows = ui::Application::shared().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) walk(**it);
}

ui::View* UiDriver::findByTag(int tag) const
{
    return find<ui::View>([tag](const ui::View& v) { return v.tag() == tag; });
}

ui::View* UiDriver::findByName(const std::string& name) const
{
    return find<ui::View>([&](const ui::View& v) { return v.name() == name; });
}

ui::View* UiDriver::findByText(const std::string& text) const
{
    return find<ui::View>([&](const ui::View& v) {
        // A button is judged by its title alone and is visited before any label inside it, so the
        // button itself is returned. Unlike a label it may be hidden; a tap on it then fails in
        // touchSequence.
        if (auto* b = dynamic_cast<const ui::Button*>(&v)) return b->currentTitle() == text;
        if (auto* l = dynamic_cast<const ui::Label*>(&v)) return l->text() == text && l->isVisibleInTree();
        return false;
    });
}

namespace {
// Searches depth first and returns the outermost navigation controller on the way. For a side menu
// it follows the content only, so a navigation controller inside the menu is not found.
ui::NavigationController* firstNavigation(ui::ViewController* c)
{
    if (!c) return nullptr;
    if (auto* nav = dynamic_cast<ui::NavigationController*>(c)) return nav;
    if (auto* side = dynamic_cast<ui::SideMenuController*>(c)) return firstNavigation(side->contentViewController());
    for (const auto& child : c->childViewControllers())
        if (auto* nav = firstNavigation(child.get())) return nav;
    return nullptr;
}
} // namespace

ui::NavigationController* UiDriver::navigation() const { return firstNavigation(window_->rootViewController()); }

ui::SideMenuController* UiDriver::sideMenu() const
{
    return dynamic_cast<ui::SideMenuController*>(window_->rootViewController());
}

ui::ViewController* UiDriver::topController() const
{
    ui::ViewController* top = window_->rootViewController();
    while (top && top->presentedViewController()) top = top->presentedViewController();
    // Containers are unwrapped only after the presented chain has been followed to its end, side
    // menu before navigation, because a menu's content may itself be a navigation controller.
    // Without a root both casts yield null, and so does the method.
    if (auto* side = dynamic_cast<ui::SideMenuController*>(top)) top = side->contentViewController();
    if (auto* nav = dynamic_cast<ui::NavigationController*>(top)) return nav->topViewController();
    return top;
}

std::vector<ui::ViewController*> UiDriver::presentedChain() const
{
    std::vector<ui::ViewController*> chain;
    ui::ViewController* c = window_->rootViewController();
    while (c && (c = c->presentedViewController())) chain.push_back(c);
    return chain;
}

ui::Point UiDriver::centerInWindow(const ui::View& view) const
{
    return view.convertPointTo(view.bounds().center(), nullptr);
}

// Takes window coordinates. True means that the touch landed on the view or a subview and was
// sent, not that the view acted on it.
bool UiDriver::touchSequence(ui::View& view, ui::Point down, const std::vector<ui::Point>& moves, ui::Point up,
                             double holdSeconds)
{
    settle();
    ui::Window* target = view.window();
    if (!target || !view.isVisibleInTree()) return false;
    // A window in front that takes this point, such as an overlay, covers the view even though the
    // view's own window would still hit it.
    if (app().windowForTouch(down.x, down.y) != target) return false;
    ui::View* hit = target->hitTest(down);
    if (!hit || !hit->isDescendantOf(&view)) return false;
    target->touchDown(down);
    // Virtual time passes with the finger down, so timers such as a long press's can fire before
    // the moves and the lift.
    if (holdSeconds > 0) advance(holdSeconds);
    for (const auto& p : moves) target->touchMove(p);
    target->touchUp(up);
    settle();
    return true;
}

bool UiDriver::tap(ui::View& view)
{
    const ui::Point p = centerInWindow(view);
    return touchSequence(view, p, {}, p);
}

bool UiDriver::tap(const std::string& text)
{
    ui::View* v = findByText(text);
    return v && tap(*v);
}

// Checks no particular view: true only says that some window took the point.
bool UiDriver::tapAt(ui::Point p)
{
    settle();
    ui::Window* w = app().windowForTouch(p.x, p.y);
    if (!w) return false;
    w->touchDown(p);
    w->touchUp(p);
    settle();
    return true;
}

bool UiDriver::touchDownUpOutside(ui::View& view, double holdSeconds)
{
    const ui::Point p = centerInWindow(view);
    // Ends 200 points below the bottom edge: for a view 40 high centred at y 100, the edge is at
    // 120 and the finger lifts at 320.
    const ui::Point outside{p.x, p.y + view.bounds().height() / 2 + 200};
    return touchSequence(view, p, {outside}, outside, holdSeconds);
}

bool UiDriver::longPress(ui::View& view, double seconds)
{
    const ui::Point p = centerInWindow(view);
    return touchSequence(view, p, {}, p, seconds);
}

bool UiDriver::swipe(ui::View& view, ui::SwipeGestureRecognizer::Direction direction, double distance)
{
    using D = ui::SwipeGestureRecognizer::Direction;
    const ui::Point p = centerInWindow(view);
    // Only the start has to lie on the view. A left swipe of 100 from (160, 300) passes (110, 300)
    // and ends at (60, 300).
    const ui::Point to{p.x + (direction == D::Right ? distance : direction == D::Left ? -distance : 0),
                       p.y + (direction == D::Down ? distance : direction == D::Up ? -distance : 0)};
    const ui::Point mid{(p.x + to.x) / 2, (p.y + to.y) / 2};
    return touchSequence(view, p, {mid, to}, to);
}

bool UiDriver::drag(ui::View& view, ui::Point from, ui::Point to)
{
    // The points are given in the view's own coordinates. Both are converted before the touch
    // begins, since a scroll view's coordinates can shift as its content moves.
    const ui::Point a = view.convertPointTo(from, nullptr), b = view.convertPointTo(to, nullptr);
    return touchSequence(view, a, {{(a.x + b.x) / 2, (a.y + b.y) / 2}, b}, b);
}

bool UiDriver::selectSegment(ui::SegmentedControl& control, int index)
{
    if (index < 0 || index >= control.numberOfSegments()) return false;
    const ui::Point p = control.convertPointTo(control.segmentFrame(index).center(), nullptr);
    return touchSequence(control, p, {}, p);
}

// A switch already in the wanted position counts as success without a touch, as a tap would turn
// it the other way.
bool UiDriver::setSwitch(ui::Switch& control, bool on) { return control.isOn() == on || tap(control); }

bool UiDriver::slide(ui::Slider& slider, double value)
{
    const double y = slider.bounds().midY();
    // Grabs the thumb where it stands now and drags it level to the place of `value`.
    return drag(slider, {slider.thumbX(), y}, {slider.xOf(value), y});
}

bool UiDriver::pickRow(ui::PickerView& picker, int row)
{
    // Later rows come up as the content is dragged up: from row 2 to row 5 the distance is -3 row
    // heights. For the row already chosen it is 0, which leaves a touch that does not move.
    const double dy = (picker.selectedRow() - row) * ui::PickerView::rowHeight();
    const ui::Point c = picker.bounds().center();
    return drag(picker, c, {c.x, c.y + dy});
}

void UiDriver::pickTime(ui::TimePicker& picker, int hour, int minute)
{
    // Set on the picker directly, without a touch, so this works even when the picker is covered
    // or hidden.
    picker.choose(hour, minute);
    settle();
}

bool UiDriver::pressKey(const ui::KeyPress& key)
{
    ui::Responder* first = ui::Responder::firstResponder();
    // False both when nothing has the focus and when the first responder declines the key.
    const bool taken = first && first->pressKey(key);
    settle();
    return taken;
}

bool UiDriver::pressAlertButton(int index)
{
    ui::AlertView* alert = topAlert();
    if (!alert) return false;
    ui::Button* b = alert->button(index);
    // The button is tapped through hit-testing, so an existing button that is covered still gives
    // false.
    return b && tap(*b);
}

bool UiDriver::typeInAlertField(const std::string& text)
{
    ui::AlertView* alert = topAlert();
    if (!alert || !alert->hasTextField()) return false;
    // Adds to what the field already holds, in one step and without key presses.
    alert->setFieldText(alert->fieldText() + text);
    settle();
    return true;
}

bool UiDriver::pressSheetButton(int index)
{
    ui::ActionSheet* sheet = ui::ActionSheet::topSheet();
    if (!sheet) return false;
    ui::Button* b = sheet->button(index);
    return b && tap(*b);
}

ui::ProgressHUD* UiDriver::hud() const
{
    auto huds = ui::ProgressHUD::visibleHUDs();
    // The last of the visible ones, or null when none shows.
    return huds.empty() ? nullptr : huds.back();
}

const std::vector<std::string>& UiDriver::hints() const { return ui::Hint::log(); }

// Lists windows and subviews in their stored order, back to front, the reverse of visit. Each
// level indents by two spaces, and tag, name and hidden appear only where they are set.
std::string UiDriver::dumpTree() const
{
    std::ostringstream out;
    std::function<void(const ui::View&, int)> walk = [&](const ui::View& v, int depth) {
        const ui::Rect f = v.frame();
        out << std::string(static_cast<std::size_t>(depth) * 2, ' ') << className(v) << " " << v.describe() << " ("
            << f.minX() << "," << f.minY() << "," << f.width() << "," << f.height() << ")";
        if (v.tag() != 0) out << " tag=" << v.tag();
        if (!v.name().empty()) out << " name=" << v.name();
        if (v.isHidden()) out << " hidden";
        out << "\n";
        for (const auto& child : v.subviews()) walk(*child, depth + 1);
    };
    for (ui::Window* w : ui::Application::shared().windows()) walk(*w, 0);
    return out.str();
}

} // namespace testsupport
