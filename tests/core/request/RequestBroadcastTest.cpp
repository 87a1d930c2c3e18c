/*
 * Checks how RequestManager hands an outcome to its delegates and what happens when they change
 * the registry while hearing it. Scripted delegates A to D write "name:type" into one shared log,
 * and each test compares that log with the expected order. An outcome is raised directly on the
 * manager, so no server takes part, and the log is complete once the call returns.
 */
#include "core/request/RequestFixture.h"

#include "core/request/RequestType.h"

#include <functional>

namespace request_broadcast_test {

// A delegate that logs its name for every outcome and may act while hearing it.
class ScriptedDelegate : public RequestManagerDelegate {
public:
    ScriptedDelegate(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&) override { hear(type); }
    void requestTypeDidFinish(int type, const RequestObject&, const RequestObject&) override { hear(type); }

    std::function<void(int type)> onHear;

private:
    void hear(int type)
    {
        // Logged before onHear runs, so outcomes raised inside the callback stand after the one
        // that caused them.
        log_.push_back(name_ + ":" + std::to_string(type));
        if (onHear)
            onHear(type);
    }

    std::string name_;
    std::vector<std::string>& log_;
};

class RequestBroadcastTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C", "D"})
            delegates.push_back(std::make_shared<ScriptedDelegate>(name, log));
    }
    ScriptedDelegate& d(int i) { return *delegates[i]; }
    void finish(int type) { manager->requestFinishWithResult(nlohmann::json::array(), type, {}); }
    // Empties the log as it returns it, so each expectation covers just the broadcasts since the
    // last call.
    std::vector<std::string> takeLog() { return std::exchange(log, {}); }

    AppEnvironment env;
    std::shared_ptr<RequestManager> manager = std::make_shared<RequestManager>();
    std::vector<std::string> log;
    std::vector<std::shared_ptr<ScriptedDelegate>> delegates;
};

using Log = std::vector<std::string>;

TEST_F(RequestBroadcastTest, DelegatesHearInOrderOfRegistrationWithoutDuplicates)
{
    manager->addDelegate(delegates[1]);
    manager->addDelegate(delegates[0]);
    manager->addDelegate(delegates[1]);
    manager->addDelegate(nullptr);
    manager->removeDelegate(nullptr);
    finish(kRequestTypeGetWordLists);
    // B was added first and keeps its place when added again, and adding or removing null changes
    // nothing.
    EXPECT_EQ(takeLog(), (Log{"B:44", "A:44"}));
    manager->removeDelegate(delegates[1]);
    manager->requestFinishWithError(nullptr, kRequestTypeGetCities, {});
    EXPECT_EQ(takeLog(), (Log{"A:38"}));
}

TEST_F(RequestBroadcastTest, RegistryChangesDuringABroadcastWaitForItsEnd)
{
    for (int i = 0; i < 3; ++i)
        manager->addDelegate(delegates[i]);
    d(0).onHear = [&](int type) {
        if (type != 1)
            return;
        manager->addDelegate(delegates[3]);  // joins after this broadcast
        manager->removeDelegate(delegates[2]);  // removed by an earlier one: still hears this one
    };
    d(1).onHear = [&](int type) {
        if (type == 1)
            manager->removeDelegate(delegates[1]);  // removes itself
    };
    finish(1);
    // C still hears type 1 although A removed it before its turn, and D has to wait for type 2.
    EXPECT_EQ(takeLog(), (Log{"A:1", "B:1", "C:1"}));
    finish(2);
    EXPECT_EQ(takeLog(), (Log{"A:2", "D:2"}));
}

TEST_F(RequestBroadcastTest, NestedBroadcastsApplyChangesOnlyAfterTheOutermost)
{
    for (int i = 0; i < 3; ++i)
        manager->addDelegate(delegates[i]);
    d(0).onHear = [&](int type) {
        if (type == 1)
            manager->requestFinishWithError(nullptr, 9, {});  // a sender failing at once, inside a callback
    };
    d(1).onHear = [&](int type) {
        if (type == 9) {
            manager->removeDelegate(delegates[2]);
            manager->addDelegate(delegates[3]);
        }
    };
    finish(1);
    // A raises 9 while hearing 1, so 9 reaches A, B and C before B and C get 1. B's changes during
    // 9 must wait for the outer broadcast too, or C would miss "C:1" and D would hear 1.
    EXPECT_EQ(takeLog(), (Log{"A:1", "A:9", "B:9", "C:9", "B:1", "C:1"}));
    finish(2);
    EXPECT_EQ(takeLog(), (Log{"A:2", "B:2", "D:2"}));
}

TEST_F(RequestBroadcastTest, RemoveAllDuringABroadcastEmptiesTheListAfterwards)
{
    for (int i = 0; i < 2; ++i)
        manager->addDelegate(delegates[i]);
    d(0).onHear = [&](int type) {
        if (type == 1)
            manager->removeAllDelegate();
    };
    finish(1);
    EXPECT_EQ(takeLog(), (Log{"A:1", "B:1"}));
    // B still heard the running broadcast, and the list is empty once it ends.
    EXPECT_EQ(manager->delegateCount(), 0u);
}

}  // namespace request_broadcast_test
