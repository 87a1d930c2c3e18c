#include "core/CoreServices.h"
#include "exams/ExamsArchiveClasses.h"
#include "core/ScreenMakers.h"
#include "host/qt/QtHost.h"
#include "messaging/ImStartUp.h"
#include "messaging/MessagingScreens.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/ImService.h"
#include "platform/services/im/XmppTransport.h"
#include "platform/ui/Application.h"
#include "practice/ResultViewController.h"
#include "shell/AppDelegate.h"
#include "shell/LessonsViewController.h"
#include "shell/MainBookListViewController.h"
#include "shell/RegisterViewController.h"

#include <memory>

#include <sys/stat.h>

int main(int argc, char** argv)
{
    // What the application writes (the pupil's state, recordings, messages, pictures) is the pupil's own: files
    // 0600 and folders 0700 whatever umask the process was started with.
    ::umask(077);
    auto delegate = std::make_shared<AppDelegate>();
    const int status = qthost::QtHost::run(argc, argv, [&delegate] {
        MessagingScreens::installMakers();
        // Messaging on the configured XMPP server ("im.*"); an unreachable one is a failed IM login.
        if (const auto im = svc::XmppSettings::fromConfiguration(*fnd::Configuration::shared()); !im.host.empty())
            svc::ImClient::setShared(svc::ImService::make(svc::XmppTransport::make(im)));
        delegate->setLaunchHooks(ImStartUp::launchHooks());
        ExamsArchiveClasses::registerAll();
        ScreenMakers::setRegistration([] { return std::make_shared<RegisterViewController>(); });
        ScreenMakers::setLessons([](std::shared_ptr<Book> book) { return std::make_shared<LessonsViewController>(std::move(book)); });
        ScreenMakers::setIsLessonsOf([](const ui::ViewController& screen, const Book& book) {
            const auto* list = dynamic_cast<const LessonsViewController*>(&screen);
            return list && list->book().get() == &book;
        });
        ScreenMakers::setIsHomeworkHub(
            [](const ui::ViewController& screen) { return dynamic_cast<const ResultViewController*>(&screen) != nullptr; });
        ScreenMakers::setIsShelf(
            [](const ui::ViewController& screen) { return dynamic_cast<const MainBookListViewController*>(&screen) != nullptr; });
        ScreenMakers::setListeningShelf([] {
            auto shelf = std::make_shared<MainBookListViewController>();
            shelf->segmentIndex = 1;
            return shelf;
        });
        ui::Application::shared().setDelegate(delegate);
        ui::Application::shared().launch(); // the delegate builds the window and the splash
    });
    CoreServices::stop(); // before the process-wide centres it observes are destroyed
    ui::Application::shared().setDelegate(nullptr);
    delegate.reset(); // saves the state and releases the shared request manager and data source
    svc::ImClient::setShared(nullptr); // closes the IM stream and ends its thread
    fnd::RunLoop::setMain(nullptr); // tasks still queued release their screens while the kit is whole
    return status;
}
