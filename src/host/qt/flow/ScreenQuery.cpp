#include "host/qt/flow/ScreenQuery.h"
#include "host/qt/flow/ClockText.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/Label.h"
#include "platform/ui/Layer.h"
#include "platform/ui/LayerAnimation.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <functional>

namespace qthost {

namespace {
using Spot = ScreenQuery::Spot;

// The text a person reads on a view as a whole: a label's text, a button's title, an empty text
// field's placeholder, or the text in a field or text view (bullets for secure entry).
std::string shownText(const ui::View& v)
{
    if (const auto* field = dynamic_cast<const ui::TextField*>(&v); field && field->isPlaceholderShown())
        return field->placeholder;
    if (const auto* input = dynamic_cast<const ui::TextInput*>(&v)) return input->displayText();
    if (const auto* button = dynamic_cast<const ui::Button*>(&v)) return button->currentTitle();
    if (const auto* label = dynamic_cast<const ui::Label*>(&v)) return label->text();
    return {};
}

// The texts a view shows and where: the whole view's, or each segment's title, or each picker row that is
// turned into view.
std::vector<std::pair<std::string, ui::Rect>> shownParts(const ui::View& v)
{
    std::vector<std::pair<std::string, ui::Rect>> parts;
    if (const auto* segments = dynamic_cast<const ui::SegmentedControl*>(&v)) {
        for (int i = 0; i < segments->numberOfSegments(); ++i)
            parts.emplace_back(segments->titles()[std::size_t(i)], segments->segmentFrame(i));
    } else if (const auto* picker = dynamic_cast<const ui::PickerView*>(&v)) {
        for (int i = 0; i < static_cast<int>(picker->rows().size()); ++i) {
            const ui::Rect row = picker->rowFrame(i).intersection(v.bounds());
            if (!row.isEmpty()) parts.emplace_back(picker->rows()[std::size_t(i)], row);
        }
    } else if (std::string text = shownText(v); !text.empty()) {
        parts.emplace_back(std::move(text), v.bounds());
    }
    return parts;
}

// The part of an area of a view (in its own coordinates) that is drawn: inside the bounds of every holder
// that clips to them. A card scrolled half under a list's top edge shows, and takes touches, only below it.
ui::Rect drawnPart(const ui::View& v, ui::Rect area)
{
    for (const ui::View* holder = v.superview(); holder && !area.isEmpty(); holder = holder->superview())
        if (holder->clipsToBounds()) area = area.intersection(v.convertRectFrom(holder->bounds(), holder));
    return area;
}

bool onScreen(const ui::View& v)
{
    if (!v.isVisibleInTree() || drawnPart(v, v.bounds()).isEmpty()) return false;
    const ui::Window* window = v.window();
    return !window->bounds().intersection(v.convertRectTo(v.bounds(), nullptr)).isEmpty();
}

// The screen point at the centre of a spot.
ui::Point centreOf(const Spot& spot) { return spot.view->convertPointTo(spot.area.center(), nullptr); }

// Where a touch at a screen point lands: the window that takes it and the view it reaches there.
std::pair<ui::Window*, ui::View*> touchTarget(ui::Point p)
{
    ui::Window* window = ui::Application::shared().windowForTouch(p.x, p.y);
    if (!window) return {nullptr, nullptr};
    return {window, window->hitTest({p.x - window->frame().minX(), p.y - window->frame().minY()})};
}

bool related(const ui::View& a, const ui::View& b) { return &a == &b || a.isDescendantOf(&b) || b.isDescendantOf(&a); }

// Whether `a` is drawn over `b` (neither holding the other): the branch of `a` under their nearest common
// holder comes after the branch of `b`.
bool drawnOver(const ui::View& a, const ui::View& b)
{
    for (const ui::View* branchA = &a; branchA->superview(); branchA = branchA->superview()) {
        const ui::View* holder = branchA->superview();
        if (!b.isDescendantOf(holder)) continue;
        const ui::View* branchB = &b;
        while (branchB->superview() != holder) branchB = branchB->superview();
        const auto& children = holder->subviews();
        const auto indexOf = [&](const ui::View* v) {
            return std::find_if(children.begin(), children.end(), [v](const auto& c) { return c.get() == v; });
        };
        return indexOf(branchA) > indexOf(branchB);
    }
    return false;
}

int windowIndex(const ui::Window* window)
{
    const auto windows = ui::Application::shared().windows();
    return int(std::find(windows.begin(), windows.end(), window) - windows.begin());
}

// Whether a person sees the spot: no window above its own takes touches there (an alert's or a sheet's
// shade), and no tinted view of its own window that takes touches lies over it (a popup's shade).
bool uncovered(const Spot& spot)
{
    const auto [window, hit] = touchTarget(centreOf(spot));
    if (!window || !hit) return true;
    if (window != spot.view->window()) return windowIndex(window) < windowIndex(spot.view->window());
    return related(*hit, *spot.view) || hit->backgroundColor().a < 0.05 || !drawnOver(*hit, *spot.view);
}

// Every view on screen, topmost window first, front views first within a window.
void visitOnScreen(const std::function<void(ui::View&)>& fn)
{
    std::function<void(ui::View&)> walk = [&](ui::View& v) {
        if (v.isHidden()) return;
        if (onScreen(v)) fn(v);
        const auto children = v.subviews();
        for (auto it = children.rbegin(); it != children.rend(); ++it) walk(**it);
    };
    const auto windows = ui::Application::shared().windows();
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) walk(**it);
}

bool layerMoves(const ui::Layer& layer)
{
    const auto running = [&layer](const std::string& key) { return layer.animation(key)->isRunning(); };
    return std::ranges::any_of(layer.animationKeys(), running) ||
           std::ranges::any_of(layer.sublayers(), [](const auto& sublayer) { return layerMoves(*sublayer); });
}

// Whether a view moves of itself now: it or its layers animate, or it is a wheel still turning to its row or
// a list still scrolling (running on after a drag, or in an animated scroll).
bool moves(const ui::View& v)
{
    if (ui::ViewAnimator::shared().isAnimating(v) || layerMoves(v.layer())) return true;
    if (const auto* wheel = dynamic_cast<const ui::PickerView*>(&v)) return wheel->isTurning();
    if (const auto* list = dynamic_cast<const ui::ScrollView*>(&v)) return list->isScrollAnimating();
    return false;
}

ui::NavigationController* navigationIn(ui::ViewController* c)
{
    while (c && c->presentedViewController()) c = c->presentedViewController();
    if (auto* side = dynamic_cast<ui::SideMenuController*>(c)) c = side->contentViewController();
    if (auto* nav = dynamic_cast<ui::NavigationController*>(c)) return nav;
    for (const auto& child : c ? c->childViewControllers() : std::vector<std::shared_ptr<ui::ViewController>>{})
        if (auto* nav = navigationIn(child.get())) return nav;
    return nullptr;
}
} // namespace

std::vector<Spot> ScreenQuery::showing(const std::string& text, Covered covered)
{
    std::vector<Spot> found;
    visitOnScreen([&](ui::View& v) {
        const std::size_t before = found.size();
        const auto take = [&](ui::Rect area) {
            const Spot spot{&v, drawnPart(v, area)};
            if (!spot.area.isEmpty() && (covered == Covered::Included || uncovered(spot))) found.push_back(spot);
        };
        for (const auto& [shown, area] : shownParts(v))
            if (shown == text) take(area);
        if (found.size() == before && !v.name().empty() && v.name() == text) take(v.bounds());
    });
    return found;
}

std::string ScreenQuery::visibleTexts()
{
    std::string out;
    visitOnScreen([&](ui::View& v) {
        for (const auto& [shown, area] : shownParts(v))
            if (const Spot spot{&v, drawnPart(v, area)}; !spot.area.isEmpty() && uncovered(spot))
                out += "  " + shown + "\n";
    });
    return out.empty() ? "  (no text on screen)\n" : out;
}

std::optional<std::string> ScreenQuery::showingTimeAtOrPast(const std::string& sample)
{
    const std::optional<ClockText> wanted = ClockText::read(sample);
    std::optional<std::string> seen;
    if (!wanted) return seen;
    visitOnScreen([&](ui::View& v) {
        for (const auto& [shown, area] : shownParts(v)) {
            const std::optional<ClockText> read = seen ? std::nullopt : ClockText::read(shown);
            const Spot spot{&v, drawnPart(v, area)};
            if (read && read->before == wanted->before && read->after == wanted->after &&
                read->seconds >= wanted->seconds && !spot.area.isEmpty() && uncovered(spot))
                seen = shown;
        }
    });
    return seen;
}

bool ScreenQuery::tapAt(ui::Point p)
{
    ui::Window* window = ui::Application::shared().windowForTouch(p.x, p.y);
    if (!window || !window->touchDown(p)) return false;
    window->touchUp(p);
    return true;
}

bool ScreenQuery::tap(const Spot& spot) { return tapAt(centreOf(spot)); }

const ui::View* ScreenQuery::coveringView(const Spot& spot)
{
    // A touch that falls through the spot (a label that takes no touches) to what lies under it reaches
    // what the person sees there; one that lands on a view drawn over the spot does not.
    const auto [window, hit] = touchTarget(centreOf(spot));
    if (!hit || related(*hit, *spot.view)) return nullptr;
    if (window != spot.view->window()) return windowIndex(window) > windowIndex(spot.view->window()) ? hit : nullptr;
    return drawnOver(*hit, *spot.view) ? hit : nullptr;
}

bool ScreenQuery::isStill()
{
    bool still = true;
    visitOnScreen([&still](ui::View& v) { still = still && !moves(v); });
    return still;
}

bool ScreenQuery::isEnabled(const Spot& spot)
{
    for (const ui::View* v = spot.view; v; v = v->superview())
        if (const auto* control = dynamic_cast<const ui::Control*>(v); control && !control->isEnabled()) return false;
    return true;
}

bool ScreenQuery::tap(const ui::View& view) { return tap(Spot{&view, drawnPart(view, view.bounds())}); }

std::optional<Spot> ScreenQuery::backButton()
{
    if (ui::NavigationController* nav = topNavigation(); nav && !nav->isNavigationBarHidden()) {
        const ui::Button& left = nav->navigationBar().leftButton();
        const Spot spot{&left, left.bounds()};
        if (!left.isHidden() && onScreen(left) && uncovered(spot)) return spot;
    }
    for (const char* text : {"返回", "back", "backButton", "backBtn"})
        for (const Spot& spot : showing(text))
            for (const ui::View* v = spot.view; v; v = v->superview())
                if (dynamic_cast<const ui::Button*>(v)) return Spot{v, v->bounds()};
    return std::nullopt;
}

ui::NavigationController* ScreenQuery::topNavigation()
{
    ui::Window* key = ui::Application::shared().keyWindow();
    return key ? navigationIn(key->rootViewController()) : nullptr;
}

} // namespace qthost
