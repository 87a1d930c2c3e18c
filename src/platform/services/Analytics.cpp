/*
 * Keeps the process-wide implementation in a function-local static built on first use. current()
 * hands out a bare reference, so after install() it stays valid only while the returned pointer is
 * held.
 */
#include "platform/services/Analytics.h"

#include "platform/services/DesktopAnalytics.h"

#include <utility>

namespace services {
namespace {

std::shared_ptr<Analytics>& installed()
{
    static std::shared_ptr<Analytics> analytics = std::make_shared<DesktopAnalytics>();
    return analytics;
}

}  // namespace

Analytics& Analytics::current()
{
    return *installed();
}

std::shared_ptr<Analytics> Analytics::install(std::shared_ptr<Analytics> analytics)
{
    if (!analytics) return installed();
    return std::exchange(installed(), std::move(analytics));
}

}  // namespace services
