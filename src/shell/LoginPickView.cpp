#include "shell/LoginPickView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"

namespace {
const ui::Color kToolbarColor = ui::Color::rgb(247, 247, 247);
const ui::Color kHairlineColor = ui::Color::rgb(200, 199, 204);
} // namespace

LoginPickView::LoginPickView(std::vector<std::string> listArray, bool isHaveNavControler)
    : listArray_(std::move(listArray)), isHaveNavControler_(isHaveNavControler)
{
    const double width = ui::Device::current().screenSize().width;
    // The strip is a toolbar set apart from the wheel and the screen under it: tinted, with a hairline along
    // its top and its bottom edge, "完成" standing on it.
    toolbar_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, kStripHeight});
    toolbar_->setBackgroundColor(kToolbarColor);
    for (double y : {0.0, kStripHeight - kHairline}) {
        auto line = std::make_shared<ui::View>(ui::Rect{0, y, width, kHairline});
        line->setBackgroundColor(kHairlineColor);
        toolbar_->addSubview(line);
    }
    doneButton_ = std::make_shared<ui::Button>(ui::Rect{width - 80, 0, 80, kStripHeight}, ui::Button::Type::System);
    doneButton_->setTitle(kDoneTitle);
    doneButton_->addTarget([this](ui::Control&) { doneClick(); }, ui::TouchUpInside);
    toolbar_->addSubview(doneButton_);
    addSubview(toolbar_);

    pickView_ = std::make_shared<ui::PickerView>(ui::Rect{0, kStripHeight, width, kPickerHeight}, listArray_);
    pickView_->setBackgroundColor(ui::Color::whiteColor());
    pickView_->onSelect = [this](int row) { wheelStopped(row); };
    pickViewH_ = pickView_->frame().size.height;
    addSubview(pickView_);
    setFrameWith(isHaveNavControler_);
}

void LoginPickView::setFrameWith(bool isHaveNavControler)
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double height = pickViewH_ + kStripHeight;
    const double top = screen.height - height + (isHaveNavControler ? 0 : kLoweredBy);
    setFrame({0, top, screen.width, height});
}

void LoginPickView::wheelStopped(int row)
{
    if (row < 0 || row >= static_cast<int>(listArray_.size()))
        return;
    dic_ = LoginPickViewDelegate::Choice{{"name", listArray_[static_cast<std::size_t>(row)]}, {"line", std::to_string(row)}};
}

void LoginPickView::showWithPickView()
{
    if (ui::Window* window = ui::Application::shared().keyWindow())
        window->addSubview(shared_from_this());
}

void LoginPickView::doneClick()
{
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->toobarDonBtnHaveClick(*this, dic_);
    removeFromSuperview();
}
