/*
 * Turns each analytics call into one debug-log line under the "Analytics" tag. It keeps no state,
 * so page begins and ends are neither paired nor checked, and a repeated call simply logs again.
 */
#include "platform/services/DesktopAnalytics.h"

#include "platform/foundation/Log.h"

namespace services {

void DesktopAnalytics::start(const std::string&, const std::string& version, int reportPolicy, const std::string& channel)
{
    fnd::Log::debug("Analytics", "start version " + version + ", policy " + std::to_string(reportPolicy) + ", channel " +
                                     channel);
}

void DesktopAnalytics::beginLogPage(const std::string& pageName)
{
    fnd::Log::debug("Analytics", "page begin " + pageName);
}

void DesktopAnalytics::endLogPage(const std::string& pageName)
{
    fnd::Log::debug("Analytics", "page end " + pageName);
}

}  // namespace services
