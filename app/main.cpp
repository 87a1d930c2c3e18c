#include "StartScreen.h"

#include "core/CoreServices.h"
#include "core/DataSource.h"
#include "host/qt/QtHost.h"
#include "practice/ExerciseViewController.h"
#include "shell/ScreenMakers.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

#include <memory>

int main(int argc, char** argv)
{
    std::shared_ptr<ui::Window> window;
    const int status = qthost::QtHost::run(argc, argv, [&window] {
        window = std::make_shared<ui::Window>();
        auto navigation = std::make_shared<ui::NavigationController>(std::make_shared<StartScreen>());
        navigation->setNavigationBarHidden(true);
        window->setRootViewController(navigation);
        window->makeKeyAndVisible();
        CoreServices::start();
        ScreenMakers::setExercise([](std::shared_ptr<Book> book, std::shared_ptr<Lesson> lesson) {
            return std::make_shared<ExerciseViewController>(std::move(book), std::move(lesson));
        });
        DataSource::sharedDataSource(); // restores the pupil's state; a damaged archive is set aside
        ui::Application::shared().launch();
    });
    CoreServices::stop(); // before the process-wide centres it observes are destroyed
    return status;
}
