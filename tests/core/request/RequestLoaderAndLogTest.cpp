/*
 * Drives the request manager and a single loader against a local test server and checks what they
 * log and report. The fixture routes the log at debug level into a list of "tag: message" lines,
 * which the first test searches after two failing requests. The second test starts one loader
 * twice, counts the replies its delegate gets, and then checks how page requests move the study
 * and game counters.
 */
#include "core/request/RequestFixture.h"

#include "core/request/InfomationLoader.h"
#include "core/request/RequestType.h"
#include "platform/foundation/Log.h"

#include <mutex>

namespace request_loader_and_log_test {

class RequestLoaderAndLogTest : public RequestFixture {
protected:
    void SetUp() override
    {
        RequestFixture::SetUp();
        fnd::Log::setLevel(fnd::Log::Level::Debug);
        // The sink and the test body both take the mutex, so a line logged from another thread
        // cannot change the list while it is read.
        fnd::Log::setSink([this](fnd::Log::Level, std::string_view tag, std::string_view message) {
            std::lock_guard lock(mutex);
            lines.push_back(std::string(tag) + ": " + std::string(message));
        });
    }
    void TearDown() override
    {
        // The sink captures this fixture and writes to its members, so it is removed before they
        // are destroyed.
        fnd::Log::setSink({});
        fnd::Log::setLevel(fnd::Log::Level::Info);
        RequestFixture::TearDown();
    }

    std::mutex mutex;
    std::vector<std::string> lines;
};

TEST_F(RequestLoaderAndLogTest, NeitherAddressesEnvelopesNorPasswordsReachTheLog)
{
    // One reply has a good status but a broken body, the other an error status, so parsing and
    // HTTP failures both get a chance to log.
    server.setReply("getBooksByDomain", {200, "{'broken'"});
    server.setReply("reBind", {500, "no"});
    manager->getBookList(nullptr);
    manager->getReBind();
    ASSERT_TRUE(waitForReports(2));
    settle();
    std::lock_guard lock(mutex);
    // An empty log would pass the loop below without checking anything.
    EXPECT_FALSE(lines.empty()) << "the debug log names parser kinds and failures";
    for (const std::string& line : lines) {
        EXPECT_EQ(line.find("secret"), std::string::npos) << line;
        EXPECT_EQ(line.find("msg="), std::string::npos) << line;
        EXPECT_EQ(line.find("127.0.0.1"), std::string::npos) << line;
        EXPECT_EQ(line.find("webcall"), std::string::npos) << line;
    }
}

class LoaderDelegate : public InfomationLoaderDelegate {
public:
    void infomationLoaderDidFinish(const std::shared_ptr<InfomationLoader>&, const std::string& data) override
    {
        replies.push_back(data);
    }
    void infomationLoaderDidFail(const std::shared_ptr<InfomationLoader>&, const RequestErrorPtr&) override { ++failures; }
    std::vector<std::string> replies;
    int failures = 0;
};

TEST_F(RequestLoaderAndLogTest, StartingALoaderAgainReplacesItsFetchAndPageOneRestartsTheCounter)
{
    server.setFile("/reply", {200, "<real>[1]</real>"});
    auto loaderDelegate = std::make_shared<LoaderDelegate>();
    auto loader = std::make_shared<InfomationLoader>(loaderDelegate, server.baseUrl() + "/reply", kRequestTypeGetWordLists);
    loader->start();
    // The second start comes while the first fetch is still open; settling afterwards gives a
    // surplus reply time to show up as a second entry.
    loader->start();
    EXPECT_TRUE(loader->isLoading());
    ASSERT_TRUE(env.loop().runUntil([&] { return !loaderDelegate->replies.empty(); }, kWait));
    settle();
    EXPECT_EQ(loaderDelegate->replies, std::vector<std::string>{"[1]"});
    EXPECT_FALSE(loader->isLoading());

    manager->setCurrentStudyPage(5);
    // Asking for study page "3" leaves the counter at 5, while game page "1" below takes its
    // counter from 4 back to 1.
    manager->loadStudyWordWithPage("3");
    EXPECT_EQ(manager->currentStudyPage(), 5);
    EXPECT_EQ(TwoMinutesInfo::sharedInstance()->isWordCompleted, TwoMinutesInfo::PageRequested);
    manager->setCurrentGamePage(4);
    manager->loadGameWordWithPage("1", "c");
    EXPECT_EQ(manager->currentGamePage(), 1);
    EXPECT_EQ(manager->currentStudyPage(), 5);
}

}  // namespace request_loader_and_log_test
