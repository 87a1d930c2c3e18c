#include "shell/MobileViewController.h"

#include "listening/PlainScreen.h"

MobileViewController::MobileViewController() { PlainScreen::setUp(*this, "找回密码"); }
