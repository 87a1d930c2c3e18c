/*
 * Checks that an action made from an owner and one of its methods calls that method while the
 * owner lives and does nothing once it is gone. Calls are recorded inside the owner, so each test
 * releases it last and then fires once more.
 */
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Control.h"
#include "platform/ui/WeakAction.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace weak_action_test {

struct Owner {
    void tapped() { calls.push_back("tapped"); }
    void tappedBy(ui::Control& sender) { calls.push_back("tappedBy " + sender.name()); }
    std::vector<std::string> calls;
};

TEST(WeakActionTest, CallsTheMethodWhileTheOwnerLivesAndNothingAfter)
{
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watch = owner;
    auto button = std::make_shared<ui::Button>();
    button->setName("start");
    button->addTarget(ui::weakAction(owner, &Owner::tapped), ui::TouchUpInside);
    button->addTarget(ui::weakAction(owner, &Owner::tappedBy), ui::TouchUpInside);

    button->sendActions(ui::TouchUpInside);
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"tapped", "tappedBy start"}))
        << "the sender is passed to a method that takes it and dropped for one that does not";

    // The test held the only strong reference, so the owner dies here unless an action had
    // captured a shared pointer.
    owner.reset();
    EXPECT_TRUE(watch.expired()) << "the button's actions do not keep their owner alive";
    button->sendActions(ui::TouchUpInside); // must not reach the released owner
}

TEST(WeakActionTest, ServesBarItemsWithTheSameMethod)
{
    auto owner = std::make_shared<Owner>();
    auto item = ui::BarButtonItem::withTitle("返回", ui::weakAction(owner, &Owner::tapped));
    item->trigger();
    item->trigger();
    EXPECT_EQ(owner->calls, (std::vector<std::string>{"tapped", "tapped"}));
    owner.reset();
    // The recorded calls died with the owner, so this step passes simply by returning.
    item->trigger();
}

} // namespace weak_action_test
