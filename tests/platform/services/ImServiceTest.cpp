// The IM service beyond the transport contract: the automatic login at launch (by user name, the password
// from its lookup, never kept by the service), push options and ignored groups per account, what a
// service with nobody signed in answers, a burst of texts stored and told in batches, and texts the store
// refuses shown, logged and stored on a later try.

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/foundation/Log.h"
#include "platform/services/ImService.h"
#include "platform/services/im/SqliteDatabase.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/im/InProcessImServer.h"
#include "support/im/RecordingImListener.h"
#include "support/im/StoreWrites.h"

#include <gtest/gtest.h>

namespace im_service_test {

// Every service made in one test shares this home folder, loop and server, so a second service
// stands for the app launched again on the same files.
class ImServiceTest : public ::testing::Test {
protected:
    ImServiceTest()
    {
        // Home root and main loop are process-wide, so they are set here, before a test makes its
        // first service. The members are already built when this body runs.
        fnd::StorageFolders::setHomeRoot(home.path());
        fnd::RunLoop::setMain(loop);
        server->addAccount("school_1", "secret-1");
        server->addAccount("school_2", "secret-2");
    }
    ~ImServiceTest() override
    {
        // This body runs before the members are destroyed, so both settings are given up while the
        // loop and the folder still exist, and the next test starts without them.
        fnd::RunLoop::setMain(nullptr);
        fnd::StorageFolders::setHomeRoot({});
    }
    std::shared_ptr<svc::ImService> service(svc::ImService::PasswordLookup passwords = {})
    {
        // Each service has a transport of its own to the one server. The listener is shared, so
        // the events of successive services in a test gather in one list. Without an argument the
        // password lookup is an empty function.
        auto made = svc::ImService::make(server->makeTransport(), std::move(passwords));
        made->addListener(heard);
        return made;
    }
    void settle() { testsupport::settleLoop(*loop, 1000); }

    // Declared first and so destroyed last: the loop, server and listener are gone before the
    // folder is.
    TempDir home;
    std::shared_ptr<fnd::RunLoop> loop = std::make_shared<fnd::RunLoop>(std::make_shared<fnd::VirtualClock>());
    std::shared_ptr<testsupport::InProcessImServer> server = testsupport::InProcessImServer::make();
    std::shared_ptr<testsupport::RecordingImListener> heard = std::make_shared<testsupport::RecordingImListener>();
};

TEST_F(ImServiceTest, TheAutomaticLoginSignsInTheLastAccountWithItsLookedUpPasswordAndKeepsNoPassword)
{
    {
        // The first service goes at the end of this block without a logoff, which leaves school_1
        // as the account to come back.
        auto first = service();
        first->setAutoLoginEnabled(true);
        first->login("school_1", "secret-1", nullptr);
        settle();
        ASSERT_TRUE(first->isLoggedIn());
    }
    // The first service's events are in the same list; without this, front() below would be one of
    // them.
    heard->events.clear();
    std::vector<std::string> asked;
    auto relaunched = service([&](const std::string& user) {
        asked.push_back(user);
        return std::string("secret-1");
    });
    // Nobody set this on the second service, so the value must have come from the home folder.
    EXPECT_TRUE(relaunched->isAutoLoginEnabled());
    relaunched->applicationDidFinishLaunching(nlohmann::json::object());
    settle();
    // One entry: the lookup is asked exactly once, with the user name of the last login.
    EXPECT_EQ(asked, std::vector<std::string>{"school_1"});
    EXPECT_TRUE(relaunched->isLoggedIn());
    EXPECT_EQ(heard->events.front(), "will auto login");
    EXPECT_TRUE(heard->heard("auto login"));
    // Searches the raw bytes of each regular file at any depth, so it does not matter which file
    // the service might have written the password to.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(home.path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(testsupport::readFile(entry.path()).find("secret-1"), std::string::npos) << entry.path();
        }
    }

    relaunched->logoff(true, nullptr);
    settle();
    // The lookup would still give the right password, so only the logoff can be what keeps the
    // account signed out.
    auto afterLogoff = service([&](const std::string&) { return std::string("secret-1"); });
    afterLogoff->applicationDidFinishLaunching(nlohmann::json::object());
    settle();
    EXPECT_FALSE(afterLogoff->isLoggedIn()) << "a logged-off account does not come back by itself";
}

TEST_F(ImServiceTest, AWrongLookedUpPasswordEndsTheAutomaticLoginWithAnError)
{
    {
        auto first = service();
        first->setAutoLoginEnabled(true);
        first->login("school_1", "secret-1", nullptr);
        settle();
    }
    // The account's password is still secret-1, so the remembered user name is right and only the
    // looked-up password makes the login fail.
    auto relaunched = service([](const std::string&) { return std::string("stale"); });
    relaunched->applicationDidFinishLaunching(nlohmann::json::object());
    settle();
    EXPECT_FALSE(relaunched->isLoggedIn());
    EXPECT_TRUE(heard->heard("auto login failed"));
}

TEST_F(ImServiceTest, PushOptionsAndIgnoredGroupsBelongToTheirAccount)
{
    auto im = service();
    im->login("school_1", "secret-1", nullptr);
    settle();
    svc::ImPushOptions options;
    options.displayStyle = 1;
    options.noDisturbing = true;
    options.noDisturbingStartHour = 21;
    options.noDisturbingEndHour = 6;
    // Both settings are made while school_1 is signed in, and that is the account they are kept
    // for.
    im->updatePushOptions(options);
    im->setIgnoredGroupIds({"g1", "g2"});
    im->logoff(false, nullptr);
    settle();
    EXPECT_TRUE(im->ignoredGroupIds().empty()) << "nobody signed in";

    im->login("school_2", "secret-2", nullptr);
    settle();
    // Had school_1's options leaked into this account, this would be true.
    EXPECT_FALSE(im->pushOptions().noDisturbing);
    EXPECT_TRUE(im->ignoredGroupIds().empty());
    im->logoff(false, nullptr);
    settle();

    im->login("school_1", "secret-1", nullptr);
    settle();
    const auto kept = im->pushOptions();
    EXPECT_EQ(kept.displayStyle, 1);
    EXPECT_TRUE(kept.noDisturbing);
    // The quiet time runs over midnight, so its start (21) is larger than its end (6); both must
    // come back unswapped.
    EXPECT_EQ(kept.noDisturbingStartHour, 21);
    EXPECT_EQ(kept.noDisturbingEndHour, 6);
    EXPECT_EQ(im->ignoredGroupIds(), (std::vector<std::string>{"g1", "g2"}));
}

TEST_F(ImServiceTest, WithNobodySignedInSendsFailAndNothingIsStored)
{
    auto im = service();
    svc::ImMessage draft;
    draft.chatter = "school_2";
    draft.bodies = {svc::ImMessageBody::textBody("hi")};
    // The failed state is already in the returned message; the listener hears of it only once the
    // loop has run.
    const svc::ImMessage sent = im->sendMessage(draft);
    EXPECT_EQ(sent.deliveryState, svc::ImDeliveryState::Failed);
    settle();
    EXPECT_TRUE(heard->heard("sent 3"));
    EXPECT_TRUE(im->loadAllConversations().empty());
    std::optional<svc::ImError> refused;
    im->addBuddy("school_2", "hello", [&](std::optional<svc::ImError> error) { refused = error; });
    settle();
    // Empty if the callback never came as well as if it came without an error, so this checks
    // both.
    EXPECT_TRUE(refused);
    // Stores lie in a folder for each user below IM, and without a user not even IM is made.
    EXPECT_FALSE(std::filesystem::exists(fnd::StorageFolders::documents() / "IM"));
}

// Writes down the size of each batch of messages it is told of, and what else ran between batches.
class BatchListener : public testsupport::RecordingImListener {
public:
    std::vector<std::string> steps;
    void didReceiveMessages(const std::vector<svc::ImMessage>& messages) override
    {
        steps.push_back("batch " + std::to_string(messages.size()));
        // Work the batch leaves for later runs before the next batch is taken.
        fnd::RunLoop::main()->post([this] { steps.push_back("later"); });
        RecordingImListener::didReceiveMessages(messages);
    }
    // Not passed on to the base class, so these changes appear in steps but not among the recorded
    // events.
    void didUnreadMessagesCountChanged() override { steps.push_back("unread changed"); }
};

TEST_F(ImServiceTest, ABurstIsStoredOnceEachAndToldInBatchesWithTheLoopTurningBetween)
{
    auto im = service();
    auto batches = std::make_shared<BatchListener>();
    im->addListener(batches);
    bool signedIn = false;
    im->login("school_2", "secret-2", [&](auto info, auto) { signedIn = info.has_value(); });
    settle();
    ASSERT_TRUE(signedIn);
    // 440 texts, then five sent again from the first batch and five times one of the last batch's own.
    std::vector<std::string> ids;
    for (int i = 0; i < 440; ++i) ids.push_back("burst-" + std::to_string(i));
    // Adds burst-0, burst-439, burst-1, burst-439 and so on up to burst-4, burst-439: ten repeats,
    // 450 texts in all.
    for (int i = 0; i < 5; ++i) ids.insert(ids.end(), {"burst-" + std::to_string(i), "burst-439"});
    for (const auto& id : ids) {
        svc::ImMessage text;
        text.chatter = "school_2";
        text.messageId = id;
        text.bodies = {svc::ImMessageBody::textBody("text " + id)};
        // The loop does not run between the sends, so the texts are waiting together when settle()
        // starts.
        server->sendAs("school_1", text);
    }
    settle();
    // Of the 450 texts, 200 and 200 fill two batches and 50 remain. Ten of those are repeats, five
    // of texts already stored and five of burst-439 within the batch itself, which leaves 40. A
    // "later" after each batch shows that the loop got its turn before the next one.
    EXPECT_EQ(batches->steps, (std::vector<std::string>{"batch 200", "unread changed", "later", "batch 200", "unread changed",
                                                        "later", "batch 40", "unread changed", "later"}));
    const auto stored = im->loadAllMessages({"school_1", false});
    ASSERT_EQ(stored.size(), 440u);
    // The first 440 entries of ids are the distinct ones in sending order, so this proves the
    // stored order too. The size check above keeps the index in range.
    for (std::size_t i = 0; i < stored.size(); ++i) EXPECT_EQ(stored[i].messageId, ids[i]);
    EXPECT_EQ(im->unreadMessagesCount({"school_1", false}), 440);
    EXPECT_EQ(batches->count("received school_1: text burst-439"), 1u);
}

// Another process holding the store's write lock makes every write fail once the lock's wait runs out.
class StoreLock {
public:
    explicit StoreLock(const std::string& user)
        : holder(svc::SqliteDatabase::open(fnd::StorageFolders::documents() / "IM" / user / "messages.sqlite"))
    {
        // BEGIN IMMEDIATE takes SQLite's write lock at once instead of at the first write. If this
        // throws, the destructor does not run, so it can count on an open holder.
        if (!holder || !holder->execute("BEGIN IMMEDIATE")) throw std::runtime_error("the store could not be locked");
    }
    // Nothing was written, so the rollback only gives the lock back.
    ~StoreLock() { holder->execute("ROLLBACK"); }

private:
    std::unique_ptr<svc::SqliteDatabase> holder;
};

// The service's own errors (the store's are beside them).
class CapturedErrors {
public:
    CapturedErrors()
    {
        // The sink holds this object's address, so the destructor has to replace it before the
        // lines go away.
        fnd::Log::setSink([this](fnd::Log::Level level, std::string_view tag, std::string_view message) {
            if (level == fnd::Log::Level::Error && tag == "ImService") lines.push_back(std::string(message));
        });
    }
    ~CapturedErrors() { fnd::Log::setSink({}); }
    std::vector<std::string> lines;
};

TEST_F(ImServiceTest, TextsTheStoreRefusesAreShownLoggedKeptAndStoredOnceOnALaterTry)
{
    // Made before the service, so it is destroyed after it and the sink stays in place for the
    // service's whole life.
    CapturedErrors errors;
    auto im = service();
    im->login("school_2", "secret-2", nullptr);
    settle();
    ASSERT_TRUE(im->isLoggedIn());
    const auto send = [&](const std::string& id) {
        svc::ImMessage text;
        text.chatter = "school_2";
        text.messageId = id;
        text.bodies = {svc::ImMessageBody::textBody("text " + id)};
        server->sendAs("school_1", text);
    };
    const svc::ImConversation lucy{"school_1", false};

    // Refused: shown all the same, and the failure logged.
    {
        StoreLock lock("school_2");
        for (const char* id : {"kept-0", "kept-1", "kept-2"}) send(id);
        // Must run inside the block: the texts are handled when the loop turns, and by then the
        // lock has to be held still.
        settle();
    }
    EXPECT_EQ(heard->count("received school_1: text kept-1"), 1u);
    EXPECT_TRUE(im->loadAllMessages(lucy).empty());
    // Three refused texts give one line, since the failure is logged for the batch and not for
    // each text.
    ASSERT_EQ(errors.lines.size(), 1u);
    EXPECT_EQ(errors.lines[0], "3 incoming messages could not be stored; kept for another try");

    // The next batch stores the kept ones first; one of them delivered again is neither shown nor stored twice.
    send("kept-1");
    send("kept-3");
    settle();
    EXPECT_EQ(heard->count("received school_1: text kept-1"), 1u);
    EXPECT_EQ(heard->count("received school_1: text kept-3"), 1u);
    std::vector<std::string> ids;
    for (const auto& message : im->loadAllMessages(lucy)) ids.push_back(message.messageId);
    // The kept texts stand ahead of kept-3, so the failed try cost them nothing of their order.
    EXPECT_EQ(ids, (std::vector<std::string>{"kept-0", "kept-1", "kept-2", "kept-3"}));
    // Five texts have arrived by now, but kept-1 came twice, so four count as unread.
    EXPECT_EQ(im->unreadMessagesCount(lucy), 4);

    // With nothing more arriving, the kept ones are tried again after a wait, and the badges hear of it.
    {
        StoreLock lock("school_2");
        send("kept-4");
        settle();
    }
    EXPECT_EQ(heard->count("received school_1: text kept-4"), 1u);
    // One line more than before: the second refusal was logged, the successful try between the two
    // was not.
    EXPECT_EQ(errors.lines.size(), 2u);
    // From here the list holds only what the retry causes, so the zero count below means that
    // kept-4 is not shown again.
    heard->events.clear();
    loop->advance(std::chrono::seconds(10));
    settle();
    EXPECT_EQ(im->loadAllMessages(lucy).size(), 5u);
    EXPECT_EQ(im->unreadMessagesCount(lucy), 5);
    EXPECT_TRUE(heard->heard("unread changed"));
    EXPECT_EQ(heard->count("received school_1: text kept-4"), 0u) << "shown once only";
}

}  // namespace im_service_test
