#include "exams/YCTestListViewController.h"

#include "listening/PlainScreen.h"

YCTestListViewController::YCTestListViewController(std::string layoutName)
    : ui::ViewController(std::move(layoutName))
{
    PlainScreen::setUp(*this, "考试");
}
