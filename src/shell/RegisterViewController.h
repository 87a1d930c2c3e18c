#pragma once

#include "platform/ui/ViewController.h"

// The quick-registration form: phone number, user name and a password typed twice.
class RegisterViewController : public ui::ViewController {
public:
    RegisterViewController();
};
