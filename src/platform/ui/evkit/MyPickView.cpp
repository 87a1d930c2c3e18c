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
    view->initView();
    return view;
}

MyPickView::MyPickView(ui::Rect frame) : View(frame) {}

double MyPickView::boardHeight() const { return ui::Device::current().isTablet() ? 300 : 200; }

std::shared_ptr<ui::Button> MyPickView::makeButton(const std::string& title, ui::Rect frame)
{
    auto button = ui::make<ui::Button>(frame);
    button->setTitle(title);
    button->setTitleColor(ui::Color::blue());
    if (ui::Device::current().isTablet()) button->titleLabel().setFont(ui::Font::system(26));
    board_->addSubview(button);
    return button;
}

void MyPickView::initView()
{
    const bool tablet = ui::Device::current().isTablet();
    const double width = tablet ? 768 : 320, height = bounds().height();
    backdrop_ = ui::make<ui::View>(bounds());
    backdrop_->setBackgroundColor(ui::Color::black().withAlpha(0.5));
    backdrop_->addGestureRecognizer(std::make_shared<ui::TapGestureRecognizer>([this](ui::GestureRecognizer&) { hide(); }));
    addSubview(backdrop_);

    board_ = ui::make<ui::View>(ui::Rect{0, height, width, boardHeight()});
    board_->setBackgroundColor(ui::Color::whiteColor());
    addSubview(board_);
    picker_ = ui::make<ui::TimePicker>(tablet ? ui::Rect{0, 50, 768, 250} : ui::Rect{0, 30, 320, 170});
    picker_->setTag(kPickerTag);
    const fnd::Date now = fnd::Date::now(*fnd::RunLoop::main()->clock());
    picker_->setTime(std::stoi(fnd::DateFormatter::format(now, "HH")), std::stoi(fnd::DateFormatter::format(now, "mm")));
    board_->addSubview(picker_);
    const ui::Size buttonSize = tablet ? ui::Size{80, 50} : ui::Size{60, 30};
    cancel_ = makeButton("取消", {{0, 0}, buttonSize});
    confirm_ = makeButton("确定", {{tablet ? 688.0 : 260.0, 0}, buttonSize});
    cancel_->addTarget([this](ui::Control&) { hide(); }, ui::TouchUpInside);
    confirm_->addTarget([this](ui::Control&) { confirmAction(); }, ui::TouchUpInside);

    const ui::Rect shown{0, height - boardHeight(), width, boardHeight()};
    ui::ViewAnimator::shared().animate(kShowDuration, [this, shown] { board_->setFrame(shown); });
}

void MyPickView::showInView(ui::View& parent) { parent.addSubview(shared_from_this()); }

void MyPickView::hide()
{
    const ui::Rect gone{0, bounds().height(), board_->frame().width(), board_->frame().height()};
    std::weak_ptr<ui::View> self = weak_from_this();
    ui::ViewAnimator::shared().animate(kHideDuration, [this, gone] { board_->setFrame(gone); }, [self](bool) {
        if (auto view = self.lock()) view->removeFromSuperview();
    });
}

void MyPickView::confirmAction()
{
    char text[8];
    std::snprintf(text, sizeof text, "%02d:%02d", picker_->hour(), picker_->minute());
    hide();
    if (auto d = delegate_.lock()) d->didSelectValue(text);
}
