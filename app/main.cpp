#include "core/AppInfo.h"
#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "host/qt/QtHost.h"
#include "messaging/MessagingScreens.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "shell/MainContainerEntry.h"

#include <memory>

namespace {

// Until the start-up screens exist the application enters as the guest: the guest account in AppInfo and
// the default books on the shelf.
void installGuest()
{
    const auto config = fnd::Configuration::shared();
    auto data = DataSource::sharedDataSource();
    AppInfo& guest = *data->appInfo();
    guest.userName = "apple";
    guest.realName = "apple";
    guest.userId = 0;
    guest.passWord = config->string("accounts.guestPassword");
    guest.domainId = "parlora";
    guest.domainName = "Parlora";
    guest.schoolUrl = config->string("servers.school");
    data->reLoginSetYES();
}

} // namespace

int main(int argc, char** argv)
{
    std::shared_ptr<ui::Window> window;
    const int status = qthost::QtHost::run(argc, argv, [&window] {
        window = std::make_shared<ui::Window>();
        auto navigation = std::make_shared<ui::NavigationController>();
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        CoreServices::start();
        MessagingScreens::installMakers();
        DataSource::sharedDataSource(); // restores the pupil's state; a damaged archive is set aside
        installGuest();
        MainContainerEntry::enter(EntryVariant::Guest, *navigation, nullptr);
        ui::Application::shared().launch();
    });
    CoreServices::stop(); // before the process-wide centres it observes are destroyed
    return status;
}
