/*
 * Builds a sheet with a toolbar strip above a picker wheel and places it at the bottom of the
 * screen. Each stop of the wheel records the row in dic_, and the done button passes that record
 * to the delegate and removes the sheet. The sheet must be owned by a shared_ptr, because showing
 * and closing it both call shared_from_this().
 */
#include "shell/LoginPickView.h"

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/Window.h"

namespace {
const ui::Color kToolbarColor = ui::Color::rgb(247, 247, 247);
const ui::Color kHairlineColor = ui::Color::rgb(200, 199, 204);
} // namespace

double LoginPickView::stripHeight() { return ui::KitTypeSizes::pick(30, 48); }

LoginPickView::LoginPickView(std::vector<std::string> listArray, bool isHaveNavControler)
    : listArray_(std::move(listArray)), isHaveNavControler_(isHaveNavControler)
{
    const double width = ui::Device::current().screenSize().width, strip = stripHeight();
    // The strip is a toolbar set apart from the wheel and the screen under it: tinted, with a hairline along
    // its top and its bottom edge, "完成" standing on it.
    toolbar_ = std::make_shared<ui::View>(ui::Rect{0, 0, width, strip});
    toolbar_->setBackgroundColor(kToolbarColor);
    // Draws two lines, the lower one starting 0.5 points above the strip's end so that it stays
    // inside.
    for (double y : {0.0, strip - kHairline}) {
        auto line = std::make_shared<ui::View>(ui::Rect{0, y, width, kHairline});
        line->setBackgroundColor(kHairlineColor);
        toolbar_->addSubview(line);
    }
    const double doneWidth = ui::KitTypeSizes::pick(80, 110);
    doneButton_ = std::make_shared<ui::Button>(ui::Rect{width - doneWidth, 0, doneWidth, strip}, ui::Button::Type::System);
    doneButton_->setTitle(kDoneTitle);
    doneButton_->titleLabel().setFont(ui::Font::system(ui::KitTypeSizes::pick(15, 22)));
    doneButton_->addTarget([this](ui::Control&) { doneClick(); }, ui::TouchUpInside);
    toolbar_->addSubview(doneButton_);
    addSubview(toolbar_);

    pickView_ = std::make_shared<ui::PickerView>(ui::Rect{0, strip, width, kPickerHeight}, listArray_);
    pickView_->setBackgroundColor(ui::Color::whiteColor());
    pickView_->onSelect = [this](int row) { wheelStopped(row); };
    pickViewH_ = pickView_->frame().size.height;
    addSubview(pickView_);
    // Comes last because the placement needs pickViewH_, which was read from the wheel just above.
    setFrameWith(isHaveNavControler_);
}

void LoginPickView::setFrameWith(bool isHaveNavControler)
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double height = pickViewH_ + stripHeight();
    // On a screen 568 high with a strip of 30 and a wheel of 216, the sheet is 246 high and starts
    // at 322, or at 372 without a navigation container.
    const double top = screen.height - height + (isHaveNavControler ? 0 : kLoweredBy);
    setFrame({0, top, screen.width, height});
}

void LoginPickView::wheelStopped(int row)
{
    // A row outside the list leaves the previous choice in place.
    if (row < 0 || row >= static_cast<int>(listArray_.size()))
        return;
    dic_ = LoginPickViewDelegate::Choice{{"name", listArray_[static_cast<std::size_t>(row)]}, {"line", std::to_string(row)}};
}

void LoginPickView::showWithPickView()
{
    // Without a key window nothing is shown.
    if (ui::Window* window = ui::Application::shared().keyWindow())
        window->addSubview(shared_from_this());
}

void LoginPickView::doneClick()
{
    // The delegate may drop its own pointer to the sheet during the call, and removal drops the
    // parent's. This reference keeps the object alive until the function ends.
    auto keep = shared_from_this();
    if (auto delegate = delegate_.lock())
        delegate->toobarDonBtnHaveClick(*this, dic_);
    removeFromSuperview();
}
