#include "exams/YCListeningTestViewController.h"

#include "core/PlainScreen.h"
#include "exams/YCDataInfo.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/View.h"

YCListeningTestViewController::YCListeningTestViewController(std::string otherHomeworkId)
    : ui::ViewController("YCListeningTestViewController"),
      examId_(YCDataInfo::sharedDataInfo().currentExamId),
      paperName_(YCDataInfo::sharedDataInfo().currentPaperName),
      otherHomeworkId_(std::move(otherHomeworkId))
{
}

void YCListeningTestViewController::viewDidLoad()
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false, false);
    view().setBackgroundColor(ui::Color::whiteColor());
    PlainScreen::setUp(*this, paperName_);
}
