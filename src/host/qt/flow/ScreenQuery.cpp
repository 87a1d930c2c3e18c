#include "host/qt/flow/ScreenQuery.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <functional>

namespace qthost {

namespace {
using Spot = ScreenQuery::Spot;

// The text a person reads on a view as a whole: a label's text, a button's title or an empty text
// field's placeholder.
std::string shownText(const ui::View& v)
{
    if (const auto* field = dynamic_cast<const ui::TextField*>(&v))
        return field->isPlaceholderShown() ? field->placeholder : std::string();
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

bool onScreen(const ui::View& v)
{
    if (!v.isVisibleInTree() || v.bounds().isEmpty()) return false;
    const ui::Window* window = v.window();
    return !window->bounds().intersection(v.convertRectTo(v.bounds(), nullptr)).isEmpty();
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

std::vector<Spot> ScreenQuery::showing(const std::string& text)
{
    std::vector<Spot> found;
    visitOnScreen([&](ui::View& v) {
        const std::size_t before = found.size();
        for (const auto& [shown, area] : shownParts(v))
            if (shown == text) found.push_back({&v, area});
        if (found.size() == before && !v.name().empty() && v.name() == text) found.push_back({&v, v.bounds()});
    });
    return found;
}

std::string ScreenQuery::visibleTexts()
{
    std::string out;
    visitOnScreen([&](ui::View& v) {
        for (const auto& part : shownParts(v)) out += "  " + part.first + "\n";
    });
    return out.empty() ? "  (no text on screen)\n" : out;
}

bool ScreenQuery::tapAt(ui::Point p)
{
    ui::Window* window = ui::Application::shared().windowForTouch(p.x, p.y);
    if (!window || !window->touchDown(p)) return false;
    window->touchUp(p);
    return true;
}

bool ScreenQuery::tap(const Spot& spot) { return tapAt(spot.view->convertPointTo(spot.area.center(), nullptr)); }

bool ScreenQuery::tap(const ui::View& view) { return tap(Spot{&view, view.bounds()}); }

ui::NavigationController* ScreenQuery::topNavigation()
{
    ui::Window* key = ui::Application::shared().keyWindow();
    return key ? navigationIn(key->rootViewController()) : nullptr;
}

} // namespace qthost
