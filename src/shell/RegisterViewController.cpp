#include "shell/RegisterViewController.h"

#include "listening/PlainScreen.h"

RegisterViewController::RegisterViewController() { PlainScreen::setUp(*this, "快速注册"); }
