#include "exams/YCTestListViewController.h"

#include "core/PlainScreen.h"

YCTestListViewController::YCTestListViewController(std::string layoutName)
    : ui::ViewController(std::move(layoutName))
{
    PlainScreen::setUp(*this, "考试");
}
