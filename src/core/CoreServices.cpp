/*
 * Installs the hooks that link the shared request manager, pictures and link sharing to their
 * implementations, and takes them out again. The non-null center doubles as the "started" flag, so
 * a repeated start() or stop() does nothing.
 */
#include "core/CoreServices.h"

#include "core/UrlPictureFetcher.h"
#include "core/request/RequestAlertPresenter.h"
#include "core/request/RequestManager.h"
#include "core/transfer/TransferCenter.h"
#include "platform/services/DesktopShareService.h"
#include "platform/ui/Pasteboard.h"

namespace {

std::shared_ptr<TransferCenter> center;

}  // namespace

void CoreServices::start()
{
    if (center)
        return;
    auto manager = RequestManager::sharedRequestManager();
    center = TransferCenter::attach(manager);
    manager->setAlertPresenter(&RequestAlertPresenter::present);
    UrlPictureFetcher::install();
    services::DesktopShareService::setLinkCopier([](const std::string& link) { ui::Pasteboard::general().setString(link); });
}

void CoreServices::stop()
{
    if (!center)
        return;
    // The hooks are cleared before the center is dropped, which also makes start() possible again.
    RequestManager::sharedRequestManager()->setAlertPresenter(nullptr);
    ui::ImageCache::shared().setFetcher({});
    services::DesktopShareService::setLinkCopier({});
    center.reset();
}

std::shared_ptr<TransferCenter> CoreServices::transferCenter()
{
    return center;
}
