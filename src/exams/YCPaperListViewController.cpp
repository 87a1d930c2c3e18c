#include "exams/YCPaperListViewController.h"

#include "exams/YCDataInfo.h"
#include "core/PlainScreen.h"

YCPaperListViewController::YCPaperListViewController() : ui::ViewController("YCPaperListViewController") {}

void YCPaperListViewController::viewDidLoad()
{
    PlainScreen::setUp(*this, YCDataInfo::sharedDataInfo().currentBookName);
}
