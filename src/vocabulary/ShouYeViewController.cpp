#include "vocabulary/ShouYeViewController.h"

#include "listening/PlainScreen.h"

ShouYeViewController::ShouYeViewController()
{
    PlainScreen::setUp(*this, "单词");
}
