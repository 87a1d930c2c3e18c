// Probes of the kit's callback order in situations where the screens rely on the platform's documented
// behaviour: each records the sequence of calls and compares it with the platform's.

#include "LifeCycleRecorder.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextFieldDelegate.h"
#include "platform/ui/ViewAnimator.h"
#include "support/UiDriver.h"

#include <gtest/gtest.h>

namespace {

using Log = std::vector<std::string>;

class CallbackProbeTest : public ::testing::Test {
protected:
    std::shared_ptr<uitest::RecordingController> make(const std::string& name)
    {
        return std::make_shared<uitest::RecordingController>(name, log);
    }
    Log take()
    {
        Log out = *log;
        log->clear();
        return out;
    }

    std::shared_ptr<Log> log = std::make_shared<Log>();
    testsupport::UiDriver ui;
};

TEST_F(CallbackProbeTest, AScreenAddedToTheWindowByHandAndOnePushedInsideItBothAppear)
{
    // The login container's view goes straight into the window, beside the root.
    auto login = make("Login");
    auto nav = std::make_shared<ui::NavigationController>(login);
    ui.window().addSubview(nav->viewPtr());
    EXPECT_EQ(take(), (Log{"Login.load", "Login.willAppear", "Login.didAppear"}));
    EXPECT_TRUE(nav->isVisible());

    nav->pushViewController(make("Home"), true);
    ui.advance(0.4);
    EXPECT_EQ(take(), (Log{"Home.load", "Login.willDisappear+", "Home.willAppear+", "Login.didDisappear+",
                           "Home.didAppear+"}));

    nav->view().removeFromSuperview();
    EXPECT_EQ(take(), (Log{"Home.willDisappear", "Home.didDisappear"}));
    EXPECT_FALSE(nav->isVisible());
}

TEST_F(CallbackProbeTest, ManagedScreensGetNoExtraCallsWhenTheirViewsMove)
{
    auto root = make("Root");
    ui.showRoot(root);
    auto modal = make("Modal");
    root->presentViewController(modal, false);
    ui.settle();
    EXPECT_EQ(take(), (Log{"Root.load", "Root.willAppear", "Root.didAppear", "Modal.load", "Root.willDisappear",
                           "Modal.willAppear", "Modal.didAppear", "Root.didDisappear"}));
    modal->dismissViewController(false);
    ui.settle();
    EXPECT_EQ(take(), (Log{"Modal.willDisappear", "Root.willAppear", "Modal.didDisappear", "Root.didAppear"}));
}

TEST_F(CallbackProbeTest, BackspaceInAnEmptyFieldAsksTheDelegateWithAnEmptyRange)
{
    struct Asked : ui::TextFieldDelegate {
        std::vector<std::pair<ui::TextRange, std::string>> asks;
        bool textFieldShouldChangeCharacters(ui::TextField&, ui::TextRange range, const std::string& text) override
        {
            asks.emplace_back(range, text);
            return true;
        }
    };
    auto field = ui::make<ui::TextField>(ui::Rect{10, 10, 200, 30});
    ui.window().addSubview(field);
    auto delegate = std::make_shared<Asked>();
    field->setDelegate(delegate);
    ASSERT_TRUE(field->becomeFirstResponder());
    ui.pressKey({ui::KeyPress::Key::Backspace, {}});
    ASSERT_EQ(delegate->asks.size(), 1u);
    EXPECT_EQ(delegate->asks[0].first, (ui::TextRange{0, 0}));
    EXPECT_EQ(delegate->asks[0].second, "");
    EXPECT_EQ(field->text(), "");
}

TEST_F(CallbackProbeTest, RemovingAllAnimationsOfAViewsLayerStopsItsViewAnimationsUnfinished)
{
    auto box = ui::make<ui::View>(ui::Rect{0, 0, 50, 50});
    ui.window().addSubview(box);
    std::vector<bool> finished;
    ui::ViewAnimator::shared().animate(1.0, [&] { box->setAlpha(0.2); }, [&](bool done) { finished.push_back(done); });
    ui.advance(0.3);
    box->layer().removeAllAnimations();
    ui.settle();
    EXPECT_EQ(finished, std::vector<bool>{false});
    EXPECT_DOUBLE_EQ(ui::ViewAnimator::shared().presentationAlpha(*box), 0.2) << "the model value shows at once";
    ui.advance(1);
    EXPECT_EQ(finished.size(), 1u);
}

} // namespace
