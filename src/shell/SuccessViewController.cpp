/*
 * Builds the page shown after a registration in code and routes its two buttons. `loadView`
 * creates the labels and buttons, then `viewDidLoad` fills in the user name and wires the taps to
 * the click methods, which act on the enclosing navigation container. `name` is copied into the
 * label once, in `viewDidLoad`, so it has to be set before the view loads.
 */
#include "shell/SuccessViewController.h"

#include "core/ScreenHelpers.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "shell/AccountSupport.h"
#include "shell/MainContainerEntry.h"

SuccessViewController::SuccessViewController()
    : ui::ViewController(ui::LayoutRegistry::variant("SuccessViewController", "_ipad", "_4", ""))
{
}

// The comma evaluates `view()` first and discards its result. The member pointers stay null until
// `loadView` has run, so the view is asked for before the dereference.
ui::Label& SuccessViewController::nameLabel() { return view(), *nameLabel_; }
ui::Button& SuccessViewController::backToLoginButton() { return view(), *backButton_; }
ui::Button& SuccessViewController::confirmButton() { return view(), *confirmButton_; }

void SuccessViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double s = ScreenHelpers::isTablet() ? 2 : 1;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::white(219 / 255.0));
    auto done = std::make_shared<ui::Label>(ui::Rect{20 * s, 100 * s, screen.width - 40 * s, 30 * s}, "注册成功！");
    done->setTextAlignment(ui::TextAlignment::Center);
    done->setFont(ui::Font::boldSystem(20 * s));
    nameLabel_ = std::make_shared<ui::Label>(ui::Rect{20 * s, 150 * s, screen.width - 40 * s, 30 * s});
    nameLabel_->setName("nameLabel");
    nameLabel_->setTextAlignment(ui::TextAlignment::Center);
    if (ScreenHelpers::isTablet()) nameLabel_->setFont(ui::Font::system(26)); // the doubled page in the tablet's type
    // `y` is given in phone points and scaled here: on a tablet 220 becomes 440 and the height 44
    // becomes 88.
    auto makeButton = [&](const char* title, double y) {
        auto button = std::make_shared<ui::Button>(ui::Rect{20 * s, y * s, screen.width - 40 * s, 44 * s});
        button->setTitle(title);
        button->setTitleColor(ui::Color::whiteColor());
        button->setBackgroundColor(ui::Color::rgb(11, 85, 189));
        if (ScreenHelpers::isTablet()) button->titleLabel().setFont(ui::Font::system(26));
        return button;
    };
    confirmButton_ = makeButton("进入Parlora", 220);
    backButton_ = makeButton("返回登录", 280);
    for (const auto& view : std::initializer_list<std::shared_ptr<ui::View>>{done, nameLabel_, confirmButton_, backButton_})
        root->addSubview(view);
    setView(root);
}

void SuccessViewController::viewDidLoad()
{
    setTitle("注册成功");
    nameLabel_->setText("用户名：" + name);
    // The page owns the buttons and the buttons keep these handlers, so a strong pointer captured
    // here would form a cycle and keep the page alive.
    std::weak_ptr<SuccessViewController> weak = std::static_pointer_cast<SuccessViewController>(shared_from_this());
    backButton_->addTarget([weak](ui::Control&) {
        if (auto page = weak.lock()) page->backToLoginClick();
    }, ui::TouchUpInside);
    confirmButton_->addTarget([weak](ui::Control&) {
        if (auto page = weak.lock()) page->confirmClick();
    }, ui::TouchUpInside);
}

void SuccessViewController::backToLoginClick()
{
    // Outside a navigation container the tap does nothing.
    if (auto* navigation = navigationController()) AccountSupport::popToLoginOrReplaceTop(*navigation);
}

void SuccessViewController::confirmClick()
{
    if (auto* navigation = navigationController()) MainContainerEntry::enter(EntryVariant::Registration, *navigation, this);
}
