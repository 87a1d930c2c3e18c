/*
 * Turns the IM client's two forced-end events into a logoff followed by an alert. The alert is
 * shown from the logoff's completion, which holds the handler weakly, and its tag tells
 * alertClickedButton whether to go to the login screen. The handler must be owned by a shared_ptr
 * before startListening is called.
 */
#include "shell/ForcedLogoutHandler.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "platform/ui/NavigationController.h"
#include "shell/AccountSupport.h"

ForcedLogoutHandler::ForcedLogoutHandler(std::function<ui::NavigationController*()> navigation)
    : navigation_(std::move(navigation))
{
}

ForcedLogoutHandler::~ForcedLogoutHandler()
{
    // Removal goes by raw pointer because shared_from_this no longer works during destruction.
    if (listening_) svc::ImClient::shared().removeListener(this);
}

void ForcedLogoutHandler::startListening()
{
    svc::ImClient::shared().addListener(shared_from_this());
    listening_ = true;
}

void ForcedLogoutHandler::didLoginFromOtherDevice()
{
    if (DataSource::sharedDataSource()->appInfo()->isGuest()) return;
    std::weak_ptr<ForcedLogoutHandler> weak = shared_from_this();
    svc::ImClient::shared().logoff(false, [weak](std::optional<svc::ImError>) {
        auto handler = weak.lock();
        // Two reports can both start a logoff before either completes; the stored alert lets only
        // the first completion show one.
        if (handler && !handler->userExitAlert_) handler->showAlert(kLogoutMessage, kLogoutAlertTag);
    });
    svc::ImClient::shared().removeListener(this);
    listening_ = false;
}

void ForcedLogoutHandler::didRemovedFromServer()
{
    std::weak_ptr<ForcedLogoutHandler> weak = shared_from_this();
    svc::ImClient::shared().logoff(false, [weak](std::optional<svc::ImError>) {
        if (auto handler = weak.lock()) handler->showAlert(kRemovedMessage, kRemovedAlertTag);
    });
}

void ForcedLogoutHandler::showAlert(const char* message, int tag)
{
    auto alert = ui::AlertView::make("提示", message, std::string("确定"));
    alert->setTag(tag);
    alert->setDelegate(weak_from_this());
    if (tag == kLogoutAlertTag) userExitAlert_ = alert;
    alert->show();
}

void ForcedLogoutHandler::alertClickedButton(ui::AlertView& alert, int)
{
    if (alert.tag() != kLogoutAlertTag) return;
    // The stack is looked up at the moment of the click, and a null result leaves the screens as
    // they are.
    if (ui::NavigationController* navigation = navigation_ ? navigation_() : nullptr)
        AccountSupport::startOverAtLogin(*navigation);
}
