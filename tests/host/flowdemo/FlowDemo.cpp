// A small application for the flow runner's tests: a name field, a greeting alert, a label that follows
// the answer, a segmented control and a picker wheel whose choices a label shows, a button that rests
// disabled for a second after each tap and one never enabled, a clock of the seconds since the screen opened
// ("00:03/00:09", as a player shows its audio), a second screen behind a navigation bar, a screen whose bar
// offers no way back, and the screens of the touch steps and the camera (GesturesScreen).
// Run it as `flowdemo --flow FLOW.yaml`.

#include "DemoViews.h"
#include "GesturesScreen.h"
#include "host/qt/QtHost.h"
#include "platform/foundation/Timer.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Window.h"

#include <memory>

namespace {

using flowdemo::button;

class GreetingScreen : public ui::ViewController {
protected:
    void viewDidLoad() override
    {
        setTitle("Greeting");
        ui::View& root = view();
        root.setBackgroundColor(ui::Color::whiteColor());
        auto field = ui::make<ui::TextField>(ui::Rect{20, 20, 280, 36});
        field->setName("nameField");
        field->placeholder = "Your name";
        root.addSubview(field);
        auto answer = ui::make<ui::Label>(ui::Rect{20, 130, 280, 30}, "Nobody greeted");
        root.addSubview(answer);
        std::weak_ptr<ui::TextField> weakField = field;
        std::weak_ptr<ui::Label> weakAnswer = answer;
        button("Greet", {20, 70, 120, 44}, root)->addTarget([weakField, weakAnswer](ui::Control&) {
            const std::string name = weakField.lock() ? weakField.lock()->text() : "";
            ui::AlertView::make("Hello, " + name, "", std::string("Cancel"), {"OK"})
                ->showWithCompletion([weakAnswer, name](int index) {
                    if (auto a = weakAnswer.lock()) a->setText(index == 1 ? "Greeted " + name : "Not greeted");
                });
        }, ui::TouchUpInside);
        button("Next", {180, 70, 120, 44}, root)->addTarget([this](ui::Control&) {
            auto second = std::make_shared<ui::ViewController>();
            second->setTitle("Second");
            second->view().setBackgroundColor(ui::Color::whiteColor());
            navigationController()->pushViewController(second, true);
        }, ui::TouchUpInside);
        button("Bare", {180, 410, 120, 44}, root)->addTarget([this](ui::Control&) {
            // A screen without a way back: its bar hides the back button.
            auto bare = std::make_shared<ui::ViewController>();
            bare->setTitle("No way back");
            bare->navigationItem().setHidesBackButton(true);
            bare->view().setBackgroundColor(ui::Color::whiteColor());
            navigationController()->pushViewController(bare, true);
        }, ui::TouchUpInside);
        auto left = flowdemo::label({20, 410, 150, 30}, "not left", root);
        std::weak_ptr<ui::Label> weakLeft = left;
        button("Gestures", {20, 360, 280, 44}, root)->addTarget([this, weakLeft](ui::Control&) {
            navigationController()->pushViewController(std::make_shared<flowdemo::GesturesScreen>([weakLeft](const std::string& how) {
                if (auto l = weakLeft.lock()) l->setText(how);
            }), true);
        }, ui::TouchUpInside);
        addChoices(root);
        addRest(root);
        addClock(root);
    }

private:
    // "00:SS/00:09", one second on each second.
    void addClock(ui::View& root)
    {
        auto clock = flowdemo::label({20, 510, 150, 30}, "00:00/00:09", root);
        std::weak_ptr<ui::Label> weakClock = clock;
        ticking_ = fnd::Timer::schedule(std::chrono::seconds(1), true, [this, weakClock] {
            const int second = ++seconds_ % 60;
            if (auto l = weakClock.lock()) l->setText(std::string("00:") + (second < 10 ? "0" : "") + std::to_string(second) + "/00:09");
        });
    }

    int seconds_ = 0;
    std::shared_ptr<fnd::Timer> ticking_;
    // A button that counts its taps and then rests, disabled, for a second (a tap while it rests is lost), and
    // one that is never enabled.
    void addRest(ui::View& root)
    {
        auto rested = flowdemo::label({210, 467, 100, 30}, "rested 0", root);
        button("Asleep", {110, 460, 90, 44}, root)->setEnabled(false);
        auto rest = button("Rest", {20, 460, 90, 44}, root);
        std::weak_ptr<ui::Label> weakRested = rested;
        std::weak_ptr<ui::Button> weakRest = rest;
        rest->addTarget([this, weakRested, weakRest](ui::Control& control) {
            if (auto l = weakRested.lock()) l->setText("rested " + std::to_string(++rests_));
            control.setEnabled(false);
            resting_ = fnd::Timer::schedule(std::chrono::seconds(1), false, [weakRest] {
                if (auto b = weakRest.lock()) b->setEnabled(true);
            });
        }, ui::TouchUpInside);
    }

    int rests_ = 0;
    std::shared_ptr<fnd::Timer> resting_;
    // A drink chosen by its segment and a colour on a wheel of three rows, both shown by one label.
    void addChoices(ui::View& root)
    {
        auto drinks = ui::make<ui::SegmentedControl>(std::vector<std::string>{"Tea", "Coffee", "Juice"},
                                                     ui::Rect{20, 170, 280, 30});
        auto colours = ui::make<ui::PickerView>(ui::Rect{20, 210, 280, 3 * ui::PickerView::rowHeight()},
                                                std::vector<std::string>{"Red", "Green", "Blue"});
        auto chosen = ui::make<ui::Label>(ui::Rect{20, 320, 280, 30}, "Nothing chosen");
        std::weak_ptr<ui::SegmentedControl> weakDrinks = drinks;
        std::weak_ptr<ui::PickerView> weakColours = colours;
        std::weak_ptr<ui::Label> weakChosen = chosen;
        auto show = [weakDrinks, weakColours, weakChosen] {
            auto d = weakDrinks.lock();
            auto c = weakColours.lock();
            auto label = weakChosen.lock();
            if (!d || !c || !label) return;
            const int drink = d->selectedSegmentIndex();
            label->setText((drink < 0 ? std::string("no drink") : d->titles()[std::size_t(drink)]) + ", " +
                           c->rows()[std::size_t(c->selectedRow())]);
        };
        drinks->addTarget([show](ui::Control&) { show(); }, ui::ValueChanged);
        colours->onSelect = [show](int) { show(); };
        root.addSubview(drinks);
        root.addSubview(colours);
        root.addSubview(chosen);
    }
};

} // namespace

int main(int argc, char** argv)
{
    std::shared_ptr<ui::Window> window;
    return qthost::QtHost::run(argc, argv, [&window] {
        window = std::make_shared<ui::Window>();
        window->setRootViewController(std::make_shared<ui::NavigationController>(std::make_shared<GreetingScreen>()));
        window->makeKeyAndVisible();
        ui::Application::shared().launch();
    });
}
