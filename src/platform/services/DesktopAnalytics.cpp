#include "platform/services/DesktopAnalytics.h"

#include "platform/foundation/Log.h"

namespace services {

void DesktopAnalytics::beginLogPage(const std::string& pageName)
{
    fnd::Log::debug("Analytics", "page begin " + pageName);
}

void DesktopAnalytics::endLogPage(const std::string& pageName)
{
    fnd::Log::debug("Analytics", "page end " + pageName);
}

}  // namespace services
