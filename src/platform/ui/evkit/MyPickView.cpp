/*
 * Shows a time picker on a board that slides up from the bottom edge over a dimmed backdrop.
 * make() builds the children once, showInView() fits them to a parent and slides the board in, and
 * hide() slides it out and detaches the view. The backdrop and the cancel button only hide it,
 * while the confirm button also hands the chosen time to the weakly held delegate.
 */
#include "platform/ui/evkit/MyPickView.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Device.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/ViewAnimator.h"

#include <cstdio>

std::shared_ptr<MyPickView> MyPickView::make()
{
    auto view = std::make_shared<MyPickView>(ui::Device::current().screenBounds());
    // The constructor alone creates no children, and place() and showInView() need them.
    view->initView();
    return view;
}

MyPickView::MyPickView(ui::Rect frame) : View(frame) {}

double MyPickView::boardHeight() const { return ui::Device::current().isTablet() ? 300 : 200; }

std::shared_ptr<ui::Button> MyPickView::makeButton(const std::string& title)
{
    auto button = ui::make<ui::Button>();
    button->setTitle(title);
    button->setTitleColor(ui::Color::blue());
    if (ui::Device::current().isTablet()) button->titleLabel().setFont(ui::Font::system(26));
    // The board must exist before the first button is made.
    board_->addSubview(button);
    return button;
}

void MyPickView::initView()
{
    backdrop_ = ui::make<ui::View>();
    backdrop_->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    // The handlers capture a plain this; a shared pointer kept by a child would hold the view in
    // an ownership cycle.
    backdrop_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hide(); }));
    addSubview(backdrop_);

    board_ = ui::make<ui::View>();
    board_->setBackgroundColor(ui::Color::whiteColor());
    addSubview(board_);
    picker_ = ui::make<ui::TimePicker>();
    picker_->setTag(kPickerTag);
    const fnd::Date now = fnd::Date::now(*fnd::RunLoop::main()->clock());
    picker_->setTime(std::stoi(fnd::DateFormatter::format(now, "HH")), std::stoi(fnd::DateFormatter::format(now, "mm")));
    board_->addSubview(picker_);
    cancel_ = makeButton("取消");
    confirm_ = makeButton("确定");
    cancel_->addTarget([this](ui::Control&) { hide(); }, ui::TouchUpInside);
    confirm_->addTarget([this](ui::Control&) { confirmAction(); }, ui::TouchUpInside);
    place();
}

ui::Rect MyPickView::shownBoardFrame() const
{
    return {0, bounds().height() - boardHeight(), bounds().width(), boardHeight()};
}

void MyPickView::place()
{
    const bool tablet = ui::Device::current().isTablet();
    const double width = bounds().width(), top = tablet ? 50 : 30;
    const ui::Size buttonSize = tablet ? ui::Size{80, 50} : ui::Size{60, 30};
    backdrop_->setFrame(bounds());
    // The board starts just below the visible area: in a view 568 high with a 200 high board, the
    // shown top is 368 and the starting top 568.
    board_->setFrame(shownBoardFrame().offsetBy(0, boardHeight()));
    picker_->setFrame({0, top, width, boardHeight() - top});
    cancel_->setFrame({{0, 0}, buttonSize});
    confirm_->setFrame({{width - buttonSize.width, 0}, buttonSize});
}

void MyPickView::showInView(ui::View& parent)
{
    // The pop-up covers its parent, not the whole screen: below a navigation bar the board still stands on
    // the parent's bottom edge, whole and where the wheels' rows are drawn.
    setFrame(parent.bounds());
    // This puts the board back below the edge for the new bounds, so each showing slides in from
    // there.
    place();
    parent.addSubview(shared_from_this());
    const ui::Rect shown = shownBoardFrame();
    ui::ViewAnimator::shared().animate(kShowDuration, [this, shown] { board_->setFrame(shown); });
}

void MyPickView::hide()
{
    const ui::Rect gone{0, bounds().height(), board_->frame().width(), board_->frame().height()};
    // The completion holds the view weakly, so a pending animation does not prolong its life.
    std::weak_ptr<ui::View> self = weak_from_this();
    ui::ViewAnimator::shared().animate(kHideDuration, [this, gone] { board_->setFrame(gone); }, [self](bool) {
        if (auto view = self.lock()) view->removeFromSuperview();
    });
}

void MyPickView::confirmAction()
{
    char text[8];
    // Both parts are padded to two digits, so 7 and 5 give "07:05", which with its terminator
    // takes 6 of the 8 bytes.
    std::snprintf(text, sizeof text, "%02d:%02d", picker_->hour(), picker_->minute());
    hide();
    if (auto d = delegate_.lock()) d->didSelectValue(text);
}
