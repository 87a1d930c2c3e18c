#include "cardscan/screens/scanViewController.h"

#include "core/request/OtherHomeworkInfo.h"
#include "core/PlainScreen.h"

scanViewController::scanViewController() = default;

void scanViewController::viewDidLoad()
{
    PlainScreen::setUp(*this, scanOtherHome_ ? scanOtherHome_->title : std::string("答题卡"));
}
