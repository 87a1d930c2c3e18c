/*
 * Checks how many operations run at once, what cancelling does to waiting and running ones, and
 * how a queue ends. A Gate inside an operation holds its worker, so a test can wait until the
 * queue is in a known state, act on it, and then open the gate. Results are read after waiting for
 * the queue or for a single operation, or through futures where the queue destroys itself.
 */
#include "platform/foundation/OperationQueue.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <vector>

using namespace std::chrono_literals;

namespace fnd {
namespace operation_queue_test {

/// Records how many operations run at once and holds them until released.
class Gate {
public:
    // Announces itself, then waits with the lock released, so that other operations can enter
    // meanwhile. The timeout lets a failing test end instead of blocking the queue's worker for
    // good.
    void enter()
    {
        std::unique_lock lock(mutex_);
        ++running_;
        maxRunning_ = std::max(maxRunning_, running_);
        // Wakes waitForRunning, which shares this condition variable with the operations held
        // inside; with two kinds of waiters, notifying just one could wake the wrong side.
        changed_.notify_all();
        changed_.wait_for(lock, testsupport::kPatience, [this] { return open_; });
        --running_;
    }

    /// Waits until `count` operations are inside at the same time.
    bool waitForRunning(int count)
    {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, testsupport::kPatience, [&] { return running_ == count; });
    }

    void open()
    {
        std::lock_guard lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }

    int maxRunning() const
    {
        std::lock_guard lock(mutex_);
        return maxRunning_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
    int maxRunning_ = 0;
    bool open_ = false;
};

TEST(OperationQueueTest, WidthBoundsTheOperationsRunningAtOnce)
{
    for (int width : {1, 3}) {
        SCOPED_TRACE(width);
        OperationQueue queue("width", width);
        Gate gate;
        std::mutex orderMutex;
        std::vector<int> order;
        for (int i = 0; i < 8; ++i) {
            // The index is copied because the loop variable moves on before the operation runs.
            queue.addOperation([&, i] {
                {
                    std::lock_guard lock(orderMutex);
                    order.push_back(i);
                }
                // The order lock is already released here. Waiting in the gate while holding it
                // would keep the other operations from getting in, and a width of 3 would never be
                // reached.
                gate.enter();
            });
        }

        EXPECT_TRUE(gate.waitForRunning(width));
        // Running and waiting operations both count: with width 1, one is inside the gate and
        // seven wait.
        EXPECT_EQ(queue.operationCount(), 8u);
        gate.open();
        queue.waitUntilAllOperationsAreFinished();

        // Equality checks both sides: the queue used its full width and did not go beyond it.
        EXPECT_EQ(gate.maxRunning(), width);
        EXPECT_EQ(queue.operationCount(), 0u);
        ASSERT_EQ(order.size(), 8u);
        // Several workers may record themselves in any order, so the order of adding is checked
        // for a single one only.
        if (width == 1) {
            EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
        }
    }
}

TEST(OperationQueueTest, CancelAllSkipsPendingOperationsAndFlagsTheRunningOne)
{
    OperationQueue queue("serial", 1);
    Gate gate;
    std::atomic<bool> sawCancel{false};
    std::atomic<int> laterRuns{0};
    auto first = queue.addOperation([&](const Operation& self) {
        gate.enter();
        sawCancel = self.isCancelled();
    });
    std::vector<std::shared_ptr<Operation>> later;
    for (int i = 0; i < 5; ++i) {
        later.push_back(queue.addOperation([&] { ++laterRuns; }));
    }
    // The first operation must be running before the cancel. If it were still waiting, it would be
    // skipped as well and could not see its own flag.
    ASSERT_TRUE(gate.waitForRunning(1));

    queue.cancelAllOperations();
    gate.open();
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_TRUE(sawCancel);
    EXPECT_TRUE(first->isFinished());
    EXPECT_EQ(laterRuns, 0);
    // A cancelled operation still becomes finished without having run, so whoever waits for it is
    // let go.
    for (const auto& operation : later) {
        EXPECT_TRUE(operation->isCancelled());
        EXPECT_TRUE(operation->isFinished());
        EXPECT_FALSE(operation->isExecuting());
    }

    auto afterwards = queue.addOperation([&] { ++laterRuns; });
    afterwards->waitUntilFinished();
    EXPECT_EQ(laterRuns, 1);  // the queue keeps working after a cancel
}

TEST(OperationQueueTest, CancellingOneOperationSkipsOnlyThatOne)
{
    OperationQueue queue("serial", 1);
    Gate gate;
    std::atomic<int> runs{0};
    queue.addOperation([&] { gate.enter(); });
    // Adding 10 here and 1 below lets the sum tell the cases apart: 1 means only the kept one ran,
    // 10 only the skipped one, 11 both.
    auto skipped = queue.addOperation([&] { runs += 10; });
    auto kept = queue.addOperation([&] { runs += 1; });
    ASSERT_TRUE(gate.waitForRunning(1));

    skipped->cancel();
    gate.open();
    queue.waitUntilAllOperationsAreFinished();

    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(skipped->isFinished());
    EXPECT_TRUE(kept->isFinished());
}

TEST(OperationQueueTest, DestructorLetsAddedOperationsFinish)
{
    std::atomic<int> runs{0};
    {
        // The inner block ends the queue before the count is read, while runs outlives it. With 20
        // operations of a millisecond on 2 workers, some still wait when the destructor starts.
        OperationQueue queue("closing", 2);
        for (int i = 0; i < 20; ++i) {
            queue.addOperation([&] {
                std::this_thread::sleep_for(1ms);
                ++runs;
            });
        }
    }
    EXPECT_EQ(runs, 20);
}

// An operation holding the last reference to the queue's owner: once its work ends and lets go, the owner and its
// queue are destroyed on the queue's own worker, which cannot be joined there. The operation after it still runs.
TEST(OperationQueueTest, AnOwnerLetGoByItsOwnOperationEndsOnThatWorker)
{
    struct Owner {
        std::promise<std::thread::id>* destroyedOn;
        OperationQueue queue{"owned", 1};
        // The body runs before the queue member is destroyed, so the thread id is handed over
        // before the queue's own destructor begins.
        ~Owner() { destroyedOn->set_value(std::this_thread::get_id()); }
    };
    std::promise<std::thread::id> destroyedOn;
    std::promise<void> released, laterRan;
    std::promise<std::thread::id> workerId;
    auto owner = std::make_shared<Owner>();
    owner->destroyedOn = &destroyedOn;
    // The operation owns the owner, whose queue holds the operation. That ring opens when the
    // operation lets go of its captures, and waiting for released keeps it from ending before the
    // test has dropped its own reference.
    owner->queue.addOperation([owner, wait = released.get_future().share(), &workerId] {
        workerId.set_value(std::this_thread::get_id());
        wait.wait();
    });
    // Has to be added while the test still holds the owner, and takes no reference to it, so it
    // cannot keep the owner alive.
    owner->queue.addOperation([&laterRan] { laterRan.set_value(); });
    owner.reset();  // the first operation now holds the owner alone
    released.set_value();

    auto destroyed = destroyedOn.get_future();
    ASSERT_EQ(destroyed.wait_for(5s), std::future_status::ready);
    EXPECT_EQ(destroyed.get(), workerId.get_future().get());
    EXPECT_EQ(laterRan.get_future().wait_for(5s), std::future_status::ready);
}

TEST(OperationQueueTest, WaitingOnAnIdleQueueReturnsAtOnce)
{
    OperationQueue queue;
    queue.waitUntilAllOperationsAreFinished();
    EXPECT_EQ(queue.maxConcurrentOperationCount(), OperationQueue::defaultMaxConcurrentOperationCount());
    // Zero selects the default width instead of a queue that runs nothing.
    queue.setMaxConcurrentOperationCount(0);
    EXPECT_EQ(queue.maxConcurrentOperationCount(), OperationQueue::defaultMaxConcurrentOperationCount());
}

}  // namespace operation_queue_test
}  // namespace fnd
