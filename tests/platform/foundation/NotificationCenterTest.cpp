/*
 * Checks which observers a post reaches, on which thread they are called, and what happens when
 * observers come and go around a post. The fixture gives each test its own center and a virtual
 * main loop that moves only when the test runs it, so a delivery meant for the main loop can be
 * seen waiting. Observers write into locals captured by reference, which the tests read once the
 * posting threads are joined.
 */
#include "platform/foundation/NotificationCenter.h"

#include "VirtualMainLoop.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace fnd {
namespace notification_center_test {

class NotificationCenterTest : public ::testing::Test {
protected:
    // Declared before the center, so it is destroyed after it and is still there while the center
    // goes away.
    test::VirtualMainLoop main;
    NotificationCenter center;
    // Just the addresses of these two matter. Both hold 0, so a center that compared senders by
    // value would fail the case with the other sender.
    const int sender = 0;
    const int otherSender = 0;
};

TEST_F(NotificationCenterTest, ObserversMatchByNameAndSender)
{
    struct Case {
        const char* observedName;
        const void* observedObject;
        const char* postedName;
        const void* postedObject;
        bool delivered;
    };
    // An empty observed name matches any name and a null observed object matches any sender. The
    // reverse does not hold: an observer of one sender is not called for a post without a sender.
    const Case cases[] = {
        {"unreadHomeworkCount", nullptr, "unreadHomeworkCount", &sender, true},
        {"unreadHomeworkCount", &sender, "unreadHomeworkCount", &sender, true},
        {"unreadHomeworkCount", &sender, "unreadHomeworkCount", &otherSender, false},
        {"unreadHomeworkCount", &sender, "unreadHomeworkCount", nullptr, false},
        {"unreadHomeworkCount", nullptr, "mainViewShowRedIcom", nullptr, false},
        {"", nullptr, "mainViewShowRedIcom", &sender, true},
        {"", &sender, "OtherHomeworkNoti", &otherSender, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.observedName) + " -> " + c.postedName);
        std::vector<Notification> received;
        auto token = center.addObserver(c.observedName, c.observedObject,
                                        [&](const Notification& n) { received.push_back(n); });
        center.post(c.postedName, c.postedObject, {{"count", 3}});
        // Has to stop the test on a mismatch, since received[0] is read below.
        ASSERT_EQ(received.size(), c.delivered ? 1u : 0u);
        if (c.delivered) {
            EXPECT_EQ(received[0].name, c.postedName);
            EXPECT_EQ(received[0].object, c.postedObject);
            EXPECT_EQ(received[0].userInfo.at("count"), 3);
        }
        // The observer refers to the list of this pass, which is about to be destroyed, so it must
        // be gone before the next post.
        center.removeObserver(token);
    }
}

TEST_F(NotificationCenterTest, DeliversOnThePostingThreadUnlessTheMainLoopWasAsked)
{
    // The ids need no lock: the worker writes the first one before it is joined, and the main-loop
    // observer writes the other on the test's own thread.
    std::thread::id postingThreadObserver;
    std::thread::id mainLoopObserver;
    std::atomic<int> mainLoopCalls{0};
    center.addObserver("setupUnreadMessageCount", nullptr,
                       [&](const Notification&) { postingThreadObserver = std::this_thread::get_id(); });
    center.addObserver(
        "setupUnreadMessageCount", nullptr,
        [&](const Notification&) {
            mainLoopObserver = std::this_thread::get_id();
            ++mainLoopCalls;
        },
        NotificationCenter::Delivery::MainRunLoop);

    std::thread::id workerId;
    std::thread worker([&] {
        workerId = std::this_thread::get_id();
        center.post("setupUnreadMessageCount");
    });
    worker.join();

    EXPECT_EQ(postingThreadObserver, workerId);
    EXPECT_EQ(mainLoopCalls, 0);  // waits for the main loop
    // Runs the waiting delivery on this thread, which is why the observer's id is compared with
    // the current one.
    main.loop->runOnce();
    EXPECT_EQ(mainLoopCalls, 1);
    EXPECT_EQ(mainLoopObserver, std::this_thread::get_id());
}

TEST_F(NotificationCenterTest, MainLoopObserverIsCalledAtOnceWhenPostedOnTheMainThread)
{
    int calls = 0;
    center.addObserver("SideViewOpenMenuNotification", nullptr, [&](const Notification&) { ++calls; },
                       NotificationCenter::Delivery::MainRunLoop);

    center.post("SideViewOpenMenuNotification");

    EXPECT_EQ(calls, 1);
    // Nothing is queued, so the call came directly from post and not through the loop.
    EXPECT_EQ(main.loop->pendingTaskCount(), 0u);
}

TEST_F(NotificationCenterTest, ObserversAddedOrRemovedDuringDeliveryTakeEffectAtOnce)
{
    std::vector<std::string> calls;
    // Both tokens are captured by reference and filled in later: second once it is registered,
    // added during the first post. An empty token tests false, which keeps the first observer from
    // adding more than one.
    ObserverToken second;
    ObserverToken added;
    const auto first = center.addObserver("mainHonmworkShowRed", nullptr, [&](const Notification&) {
        calls.push_back("first");
        center.removeObserver(second);
        if (!added) {
            added = center.addObserver("mainHonmworkShowRed", nullptr,
                                       [&](const Notification&) { calls.push_back("added"); });
        }
    });
    second = center.addObserver("mainHonmworkShowRed", nullptr, [&](const Notification&) { calls.push_back("second"); });
    center.addObserver("mainHonmworkShowRed", nullptr, [&](const Notification&) {
        calls.push_back("third");
        center.removeObserver(first);
    });

    // The first observer removes the second before its turn and adds a new one, then the third
    // removes the first. The added observer is not called by the post that was under way when it
    // was added.
    center.post("mainHonmworkShowRed");
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "third"}));

    calls.clear();
    // Now just the third and the added observer are left, in the order they were registered. The
    // third removes the first again, which must do no harm.
    center.post("mainHonmworkShowRed");
    EXPECT_EQ(calls, (std::vector<std::string>{"third", "added"}));
    EXPECT_EQ(center.observerCount(), 2u);
}

TEST_F(NotificationCenterTest, ObserverRemovedBeforeTheMainLoopRunsIsNotCalled)
{
    int calls = 0;
    const auto token = center.addObserver("unreadHomeworkCount", nullptr, [&](const Notification&) { ++calls; },
                                          NotificationCenter::Delivery::MainRunLoop);
    // Joining makes sure the post is over and its delivery waits in the loop before the observer
    // is removed.
    std::thread([&] { center.post("unreadHomeworkCount"); }).join();

    center.removeObserver(token);
    main.loop->runOnce();

    EXPECT_EQ(calls, 0);
}

TEST_F(NotificationCenterTest, ConcurrentPostersAndObserversAreSafe)
{
    // Atomic because a post from one thread can also reach the observers that the other threads
    // have registered at that moment.
    std::atomic<int> calls{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 200; ++i) {
                auto token = center.addObserver("tick", nullptr, [&](const Notification&) { ++calls; });
                center.post("tick");
                center.removeObserver(token);
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Delivery happens inside post, before the poster removes its token, so 4 threads with 200
    // rounds give at least 800 calls. Overlapping rounds add more, hence no exact number.
    EXPECT_GE(calls, 800);  // each poster at least reaches its own observer
    EXPECT_EQ(center.observerCount(), 0u);
}

TEST(NotificationCenterDefaultTest, DefaultCenterIsOneInstance)
{
    EXPECT_EQ(&NotificationCenter::defaultCenter(), &NotificationCenter::defaultCenter());
}

}  // namespace notification_center_test
}  // namespace fnd
