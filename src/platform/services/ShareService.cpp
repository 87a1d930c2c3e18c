/*
 * One slot, filled on first use, holds the service; install never leaves it null, so current can
 * dereference it without a check.
 */
#include "platform/services/ShareService.h"

#include "platform/services/DesktopShareService.h"

#include <utility>

namespace services {
namespace {

std::shared_ptr<ShareService>& installed()
{
    static std::shared_ptr<ShareService> service = std::make_shared<DesktopShareService>();
    return service;
}

}  // namespace

ShareService& ShareService::current()
{
    // The reference does not own the service, so do not keep it across an install.
    return *installed();
}

std::shared_ptr<ShareService> ShareService::install(std::shared_ptr<ShareService> service)
{
    return std::exchange(installed(), service ? std::move(service) : std::make_shared<DesktopShareService>());
}

}  // namespace services
