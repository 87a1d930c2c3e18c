/*
 * Drives the request manager against a fake school server and checks what reaches a recording
 * delegate when replies fail, succeed or are cancelled. Each test first gives the server a reply
 * or an address, then sends, then runs the main loop until the reports are in. Tests that expect
 * one report go through a shared helper that also waits for stray ones. The cancel tests hold
 * replies back on the server, cancel, and release them afterwards to see whether a late answer is
 * still reported.
 */
#include "core/request/RequestFixture.h"

#include "core/request/RequestType.h"

namespace request_failure_test {

using Reply = schoolserver::SchoolServer::Reply;

class RequestFailureTest : public RequestFixture {
protected:
    void SetUp() override
    {
        // The base must run first: it creates the manager that the time-out is set on.
        RequestFixture::SetUp();
        // Short enough for the stalled case to end soon, long enough that a loaded machine
        // does not turn a prompt answer into a time-out.
        manager->setIdleTimeout(std::chrono::milliseconds(1000));
    }

    // Counted by the cancellers a test installs; members, since the manager may call them until it is gone.
    int transferCancels = 0;
    // A canceller holds a reference to this fixture. TearDown drops the fixture's manager while
    // these counters still exist.
    int preloadCancels = 0;

    // Sends one request, waits for its report and checks that no second one follows.
    const Heard& only(const std::function<void()>& send)
    {
        // Reports from an earlier call would satisfy the wait at once, so the count restarts at
        // zero. This also ends the life of any reference returned before: read the old outcome
        // before calling again.
        delegate->heard.clear();
        send();
        EXPECT_TRUE(waitForReports(1));
        // The wait above ends at the first report; only this extra time on the loop would show a
        // duplicate.
        settle();
        EXPECT_EQ(delegate->heard.size(), 1u);
        EXPECT_TRUE(delegate->heard.front().onMainLoop);
        EXPECT_EQ(manager->runningRequestCount(), 0u);
        return delegate->heard.front();
    }
};

TEST_F(RequestFailureTest, EachFailureReachesTheDelegatesOnceOnTheMainLoop)
{
    struct Case {
        const char* name;
        Reply reply;
        int type;
        bool hasError;
        // Empty for failures that carry no error object, where there is no kind to compare.
        std::optional<RequestError::Kind> kind;
    };
    // The flags after the body are positional: the fourth value stalls the reply and the fifth
    // closes the connection early. The last two rows are well-formed replies with status 200 that
    // still count as failures, so they expect failed to be true with a null error.
    const std::vector<Case> cases = {
        {"stalled server", {200, "[]", false, true}, kRequestTypeGetWordLists, true, RequestError::Kind::Timeout},
        {"status 500", {500, "[]"}, kRequestTypeGetWordLists, true, RequestError::Kind::HttpStatus},
        {"malformed JSON", {200, "{'a':"}, kRequestTypeGetWordLists, true, RequestError::Kind::Json},
        {"connection closed early", {200, "[1,2,3]", false, false, true}, kRequestTypeGetWordLists, true, RequestError::Kind::Connection},
        {"empty object to type 51", {200, "{}"}, kRequestTypeGetFinishGameResult, false, std::nullopt},
        {"empty array to type 51", {200, "<real>[]</real>"}, kRequestTypeGetFinishGameResult, false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Replies are keyed by request name, so the name is looked up from the same type that is
        // sent below.
        server.setReply(*RequestManager::requestNameWithType(c.type), c.reply);
        const Heard& heard = only([&] { manager->sendRequest(c.type, {"x"}, std::string("tag")); });
        // Has to follow the report: released earlier, the stalled reply could arrive before the
        // 1000 ms time-out that the first row expects.
        server.releaseStalls();
        EXPECT_TRUE(heard.failed);
        EXPECT_EQ(heard.type, c.type);
        // The next line dereferences this pointer, so a null must end the test here.
        ASSERT_NE(heard.userData.text(), nullptr);
        EXPECT_EQ(*heard.userData.text(), "tag");
        EXPECT_EQ(heard.error != nullptr, c.hasError) << (heard.error ? heard.error->message : "");
        if (c.kind && heard.error) {
            EXPECT_EQ(heard.error->kind, *c.kind);
        }
    }
}

TEST_F(RequestFailureTest, RefusedConnectionFails)
{
    schoolserver::SchoolServer closed;
    // Starting and stopping the server yields an address that was valid a moment ago but has no
    // listener, so the connection is refused.
    closed.start();
    account().schoolUrl = closed.baseUrl();
    closed.stop();
    const Heard& heard = only([&] { manager->getWordLists(); });
    EXPECT_TRUE(heard.failed);
    ASSERT_TRUE(heard.error);
    EXPECT_EQ(heard.error->kind, RequestError::Kind::Connection);
}

TEST_F(RequestFailureTest, WrappedAndEmptyRepliesSucceed)
{
    server.setReply("getWordLists", {200, "{'lists':['Unit 1','Unit 2']}", true});
    const Heard& wrapped = only([&] { manager->getWordLists(); });
    ASSERT_FALSE(wrapped.failed);
    ASSERT_NE(wrapped.result.json(), nullptr);
    // Compares parsed values, so the single quotes in the reply body and the spacing play no part,
    // only the content.
    EXPECT_EQ(*wrapped.result.json(), nlohmann::json::parse(R"({"lists":["Unit 1","Unit 2"]})"));

    server.setReply("getMyFrindsMess", {200, "[]"});
    const Heard& empty = only([&] { manager->getMyFriendMess(); });
    ASSERT_FALSE(empty.failed);
    EXPECT_EQ(*empty.result.json(), nlohmann::json::array());
}

TEST_F(RequestFailureTest, CancelledRequestsReportNothing)
{
    server.setReply("getWordLists", {200, "[]", false, true});
    // Replaces the 1000 ms from SetUp, so that limit cannot end the stalled request before the
    // cancel does.
    manager->setIdleTimeout(std::chrono::milliseconds(0));
    manager->setTransferCanceller([&] { ++transferCancels; });
    manager->getWordLists();
    // Cancelling before the request has reached the server would not exercise a running transfer.
    ASSERT_TRUE(server.waitForRequests(1, kWait));
    manager->cancelAllRequests();
    EXPECT_EQ(transferCancels, 1) << "the running transfers are cancelled too";
    // Lets the held reply go after the cancel, so a manager that still listened would report it
    // during the settling time.
    server.releaseStalls();
    settle();
    EXPECT_TRUE(delegate->heard.empty());
    EXPECT_EQ(manager->runningRequestCount(), 0u);
}

TEST_F(RequestFailureTest, WordRoundCancelStopsOnlyTheWordPagesAndThePreloads)
{
    for (const char* action : {"getStudyWordsMess", "getGameWordsMess"})
        server.setReply(action, {200, "[]", false, true});
    // Answered at once, but heard only when the main loop runs.
    server.setReply("getWordLists", {200, "[]"});
    manager->setIdleTimeout(std::chrono::milliseconds(0));
    manager->setWordMediaCanceller([&] { ++preloadCancels; });
    manager->loadStudyWordWithPage("2");
    manager->loadGameWordWithPage("2", "");
    manager->getWordLists();
    // Two word pages and one word list: all three must be under way before the cancel.
    ASSERT_TRUE(server.waitForRequests(3, kWait));

    manager->cancelAllTwoMinutesRequest();
    EXPECT_EQ(preloadCancels, 1);
    // Three requests less the two word pages leaves one. The word list still counts although its
    // answer was immediate, because the main loop has not delivered it yet.
    EXPECT_EQ(manager->runningRequestCount(), 1u);
    ASSERT_TRUE(waitForReports(1));
    // The word list has reported by now, so anything added from here on would come from the
    // cancelled pages.
    server.releaseStalls();
    settle();
    ASSERT_EQ(delegate->heard.size(), 1u) << "the cancelled word pages report nothing";
    EXPECT_EQ(delegate->heard[0].type, kRequestTypeGetWordLists);
    EXPECT_EQ(manager->runningRequestCount(), 0u);
}

}  // namespace request_failure_test
