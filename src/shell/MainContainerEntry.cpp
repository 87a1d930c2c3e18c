/*
 * Starts the IM login, then makes the side-menu container the navigation stack's one screen
 * without waiting for the login. The login's answer is moved to the main run loop before it
 * touches any view: failure takes down the HUDs, success sets up the IM data. The variant decides
 * the steps that differ, namely the edge offset, the bar, the animation, the saved user name and
 * the notice reload.
 */
#include "shell/MainContainerEntry.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ImCredentials.h"
#include "core/ScreenHelpers.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuController.h"
#include "shell/HomeNotifications.h"
#include "shell/MainViewController.h"
#include "core/ScreenMakers.h"

namespace {

// StartUp and Guest get false, so for them a successful login goes straight to the IM database.
bool reloadsNoticeLists(EntryVariant variant)
{
    return variant == EntryVariant::LoginReply || variant == EntryVariant::Registration;
}

void hideHuds(const std::weak_ptr<ui::ViewController>& hudOwner)
{
    auto owner = hudOwner.lock();
    // The screen may be gone by the time the login answers. The loaded check comes before view(),
    // so that no view is made just to search it for HUDs.
    if (!owner || !owner->isViewLoaded()) return;
    for (auto* hud : ui::ProgressHUD::visibleHUDs(&owner->view())) hud->hide(true);
}

void imLoginFinished(EntryVariant variant, const std::weak_ptr<ui::ViewController>& hudOwner,
                     const std::optional<svc::ImLoginInfo>& info, const std::optional<svc::ImError>& error)
{
    // Missing login information counts as failure even when no error came with it.
    if (!info || error) {
        hideHuds(hudOwner);
        return;
    }
    auto& client = svc::ImClient::shared();
    client.setAutoLoginEnabled(false);
    if (reloadsNoticeLists(variant)) {
        ScreenMakers::reloadNoticeLists();
        fnd::NotificationCenter::defaultCenter().post(HomeNotifications::kSetupUnreadMessageCount);
    }
    if (!client.importDataToNewDatabase()) client.loadDataFromDatabase();
}

std::shared_ptr<ui::SideMenuController> makeContainer(EntryVariant variant)
{
    auto menu = ScreenMakers::sideMenu();
    // Without a side menu an empty screen takes its place, so the container still gets a menu.
    if (!menu) menu = std::make_shared<ui::ViewController>();
    auto container = std::make_shared<ui::SideMenuController>(std::move(menu), std::make_shared<MainViewController>());
    container->shadowColor = ui::Color::black();
    container->edgeOffset = {MainContainerEntry::edgeOffset(variant), 0};
    container->zoomScale = 0.75;
    return container;
}

// Home becomes the whole stack: the screens it came from (splash, login, registration) leave it, so that
// no back leads out of the session into them. Only the registration's entry slides in.
void show(EntryVariant variant, ui::NavigationController& navigation, std::shared_ptr<ui::SideMenuController> container)
{
    if (variant == EntryVariant::StartUp) navigation.setNavigationBarHidden(true);
    navigation.setViewControllers({std::move(container)}, variant == EntryVariant::Registration);
}

} // namespace

// Both conditions must hold for 0: StartUp on a tablet gives 0, while StartUp on a phone and Guest
// on a tablet give 55.
double MainContainerEntry::edgeOffset(EntryVariant variant)
{
    return variant == EntryVariant::StartUp && ScreenHelpers::isTablet() ? 0 : 55;
}

std::shared_ptr<ui::SideMenuController> MainContainerEntry::enter(EntryVariant variant,
                                                                  ui::NavigationController& navigation,
                                                                  ui::ViewController* hudOwner,
                                                                  const std::optional<std::string>& typedUserName)
{
    // The login callback holds the owner weakly, so a slow login doesn't keep a replaced screen
    // alive. A null hudOwner leaves the pointer empty, and hideHuds then does nothing.
    std::weak_ptr<ui::ViewController> owner;
    if (hudOwner) owner = hudOwner->weak_from_this();
    svc::ImClient::shared().login(ImCredentials::imUserName(), ImCredentials::password(),
                                  [variant, owner](std::optional<svc::ImLoginInfo> info, std::optional<svc::ImError> error) {
                                      // Captured by copy, because a posted call runs after the
                                      // callback's own arguments are gone.
                                      auto finish = [=] { imLoginFinished(variant, owner, info, error); };
                                      auto loop = fnd::RunLoop::main();
                                      if (loop->isCurrent())
                                          finish();
                                      else
                                          loop->post(finish);
                                  });
    auto data = DataSource::sharedDataSource();
    if (variant == EntryVariant::LoginReply) data->saveUserName(typedUserName);
    auto container = makeContainer(variant);
    // The container is passed as a copy of the pointer, since it is still returned below.
    show(variant, navigation, container);
    if (variant == EntryVariant::LoginReply) data->saveDataSource();
    return container;
}
