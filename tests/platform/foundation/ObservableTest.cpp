/*
 * Checks that setting an observed value reports its key with the old and the new value to the
 * observers of that key, on the thread that set it. WordRound stands for a model whose setters go
 * through setObservedValue. The last test shows how an observer passes its work on to the main
 * loop by posting a task there.
 */
#include "platform/foundation/Observable.h"

#include "VirtualMainLoop.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

using namespace std::chrono_literals;

namespace fnd {
namespace observable_test {

// Each setter passes its own key, and an observer is found by that same text, so the keys here
// must match those given to addObserver.
class WordRound : public Observable {
public:
    void setCompleted(bool value) { setObservedValue("isCompleted", completed_, value); }
    void setScore(int value) { setObservedValue("score", score_, value); }
    void setTitle(const char* value) { setObservedValue("title", title_, value); }

private:
    bool completed_ = false;
    int score_ = 0;
    std::string title_;
};

TEST(ObservableTest, ObserversOfAKeyGetOldAndNewValues)
{
    WordRound round;
    std::vector<Observable::Change> completed;
    std::vector<Observable::Change> scores;
    round.addObserver("isCompleted", [&](const Observable::Change& c) { completed.push_back(c); });
    round.addObserver("score", [&](const Observable::Change& c) { scores.push_back(c); });

    round.setCompleted(true);
    round.setCompleted(true);
    round.setScore(7);
    round.setTitle("unit 3");

    ASSERT_EQ(completed.size(), 2u);  // every set is reported
    EXPECT_EQ(completed[0].key, "isCompleted");
    EXPECT_EQ(completed[0].oldValue, false);
    EXPECT_EQ(completed[0].newValue, true);
    // The second call went from true to true: an unchanged value is reported too, with the stored
    // value as the old one.
    EXPECT_EQ(completed[1].oldValue, true);
    ASSERT_EQ(scores.size(), 1u);
    EXPECT_EQ(scores[0].oldValue, 0);
    EXPECT_EQ(scores[0].newValue, 7);
    EXPECT_EQ(round.observerCount(), 2u);  // nobody observes "title"
}

TEST(ObservableTest, RemovedObserverIsNotCalledEvenDuringDelivery)
{
    WordRound round;
    int firstCalls = 0;
    int secondCalls = 0;
    // Captured by reference because the second observer is registered only after the first one's
    // lambda has been made.
    ObserverToken second;
    const auto first = round.addObserver("isCompleted", [&](const Observable::Change&) {
        ++firstCalls;
        round.removeObserver(second);
    });
    second = round.addObserver("isCompleted", [&](const Observable::Change&) { ++secondCalls; });

    round.setCompleted(true);
    round.removeObserver(first);
    // Both observers are gone by now, one removed during the first delivery and one from outside,
    // so this change must raise neither counter.
    round.setCompleted(false);

    EXPECT_EQ(firstCalls, 1);
    EXPECT_EQ(secondCalls, 0);
    EXPECT_EQ(round.observerCount(), 0u);
}

TEST(ObservableTest, ObserverRunsOnTheSettingThreadAndCanHandOverToTheMainLoop)
{
    test::VirtualMainLoop main;
    WordRound round;
    std::thread::id observedOn;
    std::thread::id handledOn;
    std::atomic<bool> handled{false};
    round.addObserver("isCompleted", [&](const Observable::Change& change) {
        observedOn = std::this_thread::get_id();
        // The new value is copied into the task, since the task runs later on another thread and
        // must not rely on the change still being there.
        RunLoop::main()->post([&, ready = change.newValue.get<bool>()] {
            handledOn = std::this_thread::get_id();
            handled = ready;
        });
    });

    std::thread::id monitorId;
    std::thread monitor([&] {
        monitorId = std::this_thread::get_id();
        round.setCompleted(true);
    });

    // Runs the loop on this thread while the monitor thread sets the value. The timeout makes a
    // lost task fail the test instead of hanging it.
    EXPECT_TRUE(main.loop->runUntil([&] { return handled.load(); }, testsupport::kPatience));
    // The ids written by the monitor thread may be read only after this.
    monitor.join();
    EXPECT_EQ(observedOn, monitorId);
    EXPECT_EQ(handledOn, std::this_thread::get_id());
}

}  // namespace observable_test
}  // namespace fnd
