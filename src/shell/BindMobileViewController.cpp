#include "shell/BindMobileViewController.h"

#include "listening/PlainScreen.h"

BindMobileViewController::BindMobileViewController() { PlainScreen::setUp(*this, "绑定家长手机"); }
