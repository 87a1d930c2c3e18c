#include "platform/services/DesktopShareService.h"

namespace services {

void DesktopShareService::setCompletionNoticeHidden(bool hidden, int position)
{
    completionNoticeHidden_ = hidden;
    completionNoticePosition_ = position;
}

}  // namespace services
