#pragma once

#include "platform/ui/ViewController.h"

#include <memory>
#include <string>

namespace ui {
class Button;
class Label;
} // namespace ui

// The page after a successful registration: the new user name, back to the login screen, or straight into the
// main container with the IM sign-in.
class SuccessViewController : public ui::ViewController {
public:
    SuccessViewController();

    std::string name;
    ui::Label& nameLabel();
    ui::Button& backToLoginButton();
    ui::Button& confirmButton();

    void backToLoginClick();
    void confirmClick();

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<ui::Label> nameLabel_;
    std::shared_ptr<ui::Button> backButton_, confirmButton_;
};
