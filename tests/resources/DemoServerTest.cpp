// The demo data served by the school server's data site, heard through the application's senders.
#include "core/AppInfo.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Student.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/support/AppEnvironment.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/Configuration.h"
#include "schoolserver/AccountStore.h"
#include "schoolserver/DataSite.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

namespace fs = std::filesystem;

// Keeps the types of the requests in the order their reports arrive, successes and failures apart,
// so that a test can wait for the sum and then demand that no request failed.
class Heard : public RequestManagerDelegate {
public:
    void requestTypeDidFinish(int type, const RequestObject&, const RequestObject&) override { finished.push_back(type); }
    void requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&) override
    {
        failed.push_back(type);
    }
    std::vector<int> finished, failed;
};

// Each test gets a running server on a private copy of the demo data, and the application's shared
// configuration and AppInfo pointed at it. Because those are process-wide, the destructor has to
// reset them or the next test would inherit this server's address.
class DemoServerTest : public ::testing::Test {
protected:
    DemoServerTest()
    {
        // A copy, so that score reports land in the test's own folder.
        fs::copy(fs::path(PARLORA_DEMO_DIR) / "webcall", data.path() / "webcall", fs::copy_options::recursive);
        fs::copy_file(fs::path(PARLORA_DEMO_DIR) / "accounts.json", data.path() / "accounts.json");
        fs::copy_file(fs::path(PARLORA_DEMO_DIR) / "im-passwords.json", data.path() / "im-passwords.json");
        fs::copy_file(fs::path(PARLORA_DEMO_DIR) / "vocabulary.json", data.path() / "vocabulary.json");
        // The site's handlers are installed before the server starts, so the first request already
        // finds them. The address is asked for only after the start.
        site.install(server);
        server.start();
        // Both server roles point at the same local server, so requests to either one are answered
        // from the demo data.
        nlohmann::json values = {{"servers", {{"central", server.baseUrl()}, {"school", server.baseUrl()}}}};
        fnd::Configuration::setShared(std::make_shared<fnd::Configuration>(values, nlohmann::json::object()));
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        info.schoolUrl = server.baseUrl();
        info.domainId = "parlora";
        info.userName = "demo";
        info.passWord = "Lily2026";
        manager->addDelegate(heard);
    }
    ~DemoServerTest() override
    {
        // The request manager is let go first, then the server stops, and only then are the shared
        // objects released that requests and tests use.
        manager.reset();
        server.stop();
        fnd::Configuration::setShared(nullptr);
        TwoMinutesInfo::releaseInstance();
        DataSource::releaseInstance();
    }

    // Counts failures as well as successes, so a failed request ends the wait at once instead of
    // using up the 20 seconds. Returns false when the time runs out.
    bool waitForReports(std::size_t count)
    {
        return env.loop().runUntil([&] { return heard->finished.size() + heard->failed.size() >= count; },
                                   std::chrono::seconds(20));
    }

    AppEnvironment env;
    TempDir data;
    // Declaration order matters in these members: the site takes the path of data, so data must be
    // built before it. Destruction runs the other way, so the server goes before the site
    // installed in it, and the folder outlives both.
    schoolserver::DataSite site{data.path(), "unused", nullptr};
    schoolserver::SchoolServer server;
    std::shared_ptr<RequestManager> manager = std::make_shared<RequestManager>();
    std::shared_ptr<Heard> heard = std::make_shared<Heard>();
};

TEST_F(DemoServerTest, TheListedRequestsAreAnsweredInTheShapesTheParsersRead)
{
    const std::vector<std::pair<int, std::vector<std::string>>> requests = {
        {kRequestTypeGetBooksByDomain, {"parlora", "demo", "Lily2026"}},
        {kRequestTypeGetExamBookList, {"parlora", "1"}},
        {kRequestTypeGetLastVersion, {"parlora"}},
        {kRequestTypeGenUniqueMac, {"I"}},
        {kRequestTypeGetHomework, {"5"}},
        {kRequestTypeGetOtherHomeWorks, {"1001", "3"}},
        {kRequestTypeGetHomeworkScore, {"1001"}},
        {kRequestTypeListenScore2, {"896", "90"}},
        {kRequestTypeGetPersonWordMess, {"1001", "parlora"}},
        {kRequestTypeGetWordLists, {"1001"}},
        {kRequestTypeGetDomainsByDistrict, {"1", "1"}},
        {kRequestTypeGetCities, {"演示省"}},
        {kRequestTypeGetDistrictByCity, {"1"}},
    };
    // All requests are sent before any wait, so their answers may arrive in any order and only
    // totals are compared.
    for (const auto& [type, paras] : requests)
        manager->sendRequest(type, paras);
    // The result is kept rather than asserted right away, so that the failure message can list the
    // types that did finish.
    const bool all = waitForReports(requests.size());
    std::string seen;
    for (int type : heard->finished)
        seen += std::to_string(type) + " ";
    ASSERT_TRUE(all) << seen;
    // The message is evaluated only when the expectation fails, so front() isn't called on an
    // empty list.
    EXPECT_TRUE(heard->failed.empty()) << "first failure: type " << heard->failed.front();
    EXPECT_EQ(heard->finished.size(), requests.size());
    // Looks in the copied folder. A folder that was never created makes is_empty throw, so this
    // proves both that it exists and that a score was stored.
    EXPECT_FALSE(fs::is_empty(data.path() / "received" / "scores"));
}

TEST_F(DemoServerTest, TheDefaultBooksLessonsAreServedUnderThatBookAndTheDemoPupilLogsIn)
{
    auto book = std::make_shared<Book>();
    // Only the index is set; the lessons checked below have to come from the server's answer.
    book->bookIndexID = 9001;
    manager->getBookInfo(book);
    auto pupil = std::make_shared<Student>();
    pupil->domainId = "parlora";
    pupil->userName = "demo";
    pupil->passWord = "Lily2026";
    manager->getLogin(pupil);
    ASSERT_TRUE(waitForReports(2));
    EXPECT_TRUE(heard->failed.empty());
    // Must stop on a wrong size, since lesson 2 is indexed directly below.
    ASSERT_EQ(book->lessons.size(), 3u);
    for (std::size_t i = 0; i < book->lessons.size(); ++i)
        EXPECT_EQ(book->lessons[i]->lessonId, 896 + static_cast<std::int64_t>(i));
    EXPECT_EQ(book->lessons[2]->lessonName, "Unit 3 Let's play!");
}

}  // namespace

namespace {

TEST_F(DemoServerTest, TheDemoPupilsLoginCarriesTheImPasswordOfTheDataFolderWhichTheDescriptionLacks)
{
    const auto accounts = schoolserver::AccountStore(data.path()).load().value();
    const std::string expected = accounts.at("accounts").at(0).value("imPassword", "");
    // A missing password would read as an empty string, and two empty strings would compare equal
    // below; demanding 16 characters rules that out.
    EXPECT_EQ(expected.size(), 16u);
    auto pupil = std::make_shared<Student>();
    pupil->domainId = "parlora";
    pupil->userName = "demo";
    pupil->passWord = "Lily2026";
    manager->getLogin(pupil);
    ASSERT_TRUE(waitForReports(1));
    EXPECT_EQ(pupil->imPassword, expected);
    // Searches the raw text of the source description, so the key is found at whatever depth it
    // might stand.
    const std::string description = testsupport::readFile(fs::path(PARLORA_SOURCE_DIR) / "tools/democontent/demo.json");
    EXPECT_EQ(description.find("imPassword"), std::string::npos);
}

// The demo data is kept as the server keeps its own state: no password in clear, the accounts readable by their
// owner only; and it names the outbox sender, so a server started on it keeps its codes out of its replies.
TEST_F(DemoServerTest, TheDemoAccountsHoldNoClearPasswordAndTheDemoTextsItsCodes)
{
    // Checks the built folder itself, not the fixture's copy, which doesn't include server.json.
    const fs::path demo = PARLORA_DEMO_DIR;
    for (const char* name : {"accounts.json", "im-passwords.json"}) {
        SCOPED_TRACE(name);
        // An exact comparison: read and write for the owner and nothing else, so one extra group
        // or other bit fails.
        EXPECT_EQ(fs::status(demo / name).permissions(), fs::perms::owner_read | fs::perms::owner_write);
    }
    const std::string accounts = testsupport::readFile(demo / "accounts.json");
    // The quotes inside "\"password\"" are part of the search. Without them the text would also
    // match passwordHash, which the file is required to contain.
    for (const char* secret : {"Lily2026", "\"password\"", "imPassword"})
        EXPECT_EQ(accounts.find(secret), std::string::npos) << secret;
    EXPECT_NE(accounts.find("passwordHash"), std::string::npos);
    // With exceptions turned off, bad JSON gives a discarded value, which the is_object check then
    // reports. This local variable hides the fixture's server of the same name.
    const auto server = nlohmann::json::parse(testsupport::readFile(demo / "server.json"), nullptr, false);
    ASSERT_TRUE(server.is_object());
    EXPECT_TRUE(server["smsSender"].is_array());
}

}  // namespace
