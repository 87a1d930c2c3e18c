// The catch-up with the server's archive: page after page from the place the store holds (a store without one
// starts at the archive's start), each page handed on with the place it brings the account to, a place the
// archive no longer knows replaced by its time, the texts held before the catch-up skipped once a small query
// shows nothing lies before them, and a run that gave way (its connection gone) dropped. Through the IM service
// and a server that archives: the place moves with the texts in the store and never touches the settings file,
// texts kept offline are not fetched again, and a new home holds what the server handed out before it.

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/services/ImService.h"
#include "platform/services/im/ImArchiveCatchUp.h"
#include "platform/services/im/ImMessageStore.h"
#include "support/TempDir.h"
#include "support/im/InProcessImServer.h"
#include "support/im/InProcessImTransport.h"
#include "support/im/StoreWrites.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

namespace im_archive_place_test {

using svc::ImArchiveCatchUp;
using svc::ImArchiveMarker;
using svc::ImArchivePage;
using svc::ImMessage;

// An archive of "a1" .. "a<count>" (archived at second 100 + i), answered in pages of at most two; it forgets the
// ids of `expired` (as a server whose archive expired them) and writes down what it was asked.
class ScriptedArchive : public testsupport::InProcessImTransport {
public:
    ScriptedArchive(std::shared_ptr<testsupport::InProcessImServer> server, int count)
        : InProcessImTransport(std::move(server)), count_(count)
    {
    }
    void fetchArchive(const std::string& afterId, std::int64_t sinceMs, int most, ArchiveDone done) override
    {
        asked.push_back((afterId.empty() ? "since " + std::to_string(sinceMs) : "after " + afterId) +
                        (most == ImArchiveCatchUp::kProbe ? " (probe)" : ""));
        std::optional<svc::ImError> error;
        ImArchivePage page;
        int first = 1;
        if (!afterId.empty()) {
            first = std::stoi(afterId.substr(1)) + 1;
            if (first - 1 <= expired) error = svc::ImError{"item-not-found"};
        } else {
            while (first <= count_ && stampOf(first) < sinceMs) ++first;
        }
        for (int i = first; !error && i <= count_ && i < first + std::min(most, 2); ++i) {
            ImMessage message;
            message.messageId = "a" + std::to_string(i);
            message.from = "school_2";
            message.timestamp = stampOf(i);
            page.messages.push_back(message);
            page.last = message.messageId;
            page.complete = i == count_;
        }
        fnd::RunLoop::main()->post([done, page, error] { done(page, error); });
    }
    static std::int64_t stampOf(int i) { return (100 + i) * 1000; }
    static ImArchiveMarker at(int i) { return {"a" + std::to_string(i), stampOf(i)}; }

    std::vector<std::string> asked;
    int expired = 0;

private:
    int count_;
};

class ImArchivePlaceTest : public ::testing::Test {
protected:
    ImArchivePlaceTest() { fnd::RunLoop::setMain(loop); }
    ~ImArchivePlaceTest() override { fnd::RunLoop::setMain(nullptr); }
    // A catch-up whose store takes pages while `storing` holds, writing down the ids of each page handed to it
    // and keeping the place handed with it.
    std::shared_ptr<ImArchiveCatchUp> catchUp()
    {
        return ImArchiveCatchUp::make(archive, [this](std::vector<ImMessage> page, ImArchiveMarker next,
                                                      std::function<void(bool)> stored) {
            std::string ids;
            for (const auto& message : page) ids += (ids.empty() ? "" : " ") + message.messageId;
            pages.push_back(ids);
            if (storing) place = next;
            fnd::RunLoop::main()->post([stored, ok = storing] { stored(ok); });
        });
    }
    void settle() { testsupport::settleLoop(*loop, 1000); }

    std::shared_ptr<fnd::RunLoop> loop = std::make_shared<fnd::RunLoop>(std::make_shared<fnd::VirtualClock>());
    std::shared_ptr<ScriptedArchive> archive =
        std::make_shared<ScriptedArchive>(testsupport::InProcessImServer::make(), 5);
    std::vector<std::string> pages;
    std::optional<ImArchiveMarker> place;
    bool storing = true;
};

TEST_F(ImArchivePlaceTest, PagesFollowFromThePlaceWhichMovesOnlyWithWhatWasStored)
{
    using Held = ImArchiveCatchUp::Held;
    struct Case {
        const char* name;
        std::optional<ImArchiveMarker> before;
        std::optional<Held> held;
        int expired;
        std::vector<std::string> asked;
        std::vector<std::string> pages;
    };
    const std::vector<Case> cases = {
        {"no place: from the archive's start", std::nullopt, std::nullopt, 0, {"since 0", "after a2", "after a4"},
         {"a1 a2", "a3 a4", "a5"}},
        {"from the place on", ScriptedArchive::at(3), std::nullopt, 0, {"after a3"}, {"a4 a5"}},
        {"a forgotten place gives way to its time", ScriptedArchive::at(2), std::nullopt, 2,
         {"after a2", "since 102000", "after a3"}, {"a2 a3", "a4 a5"}},
        {"at the end: one query, nothing stored", ScriptedArchive::at(5), std::nullopt, 0, {"after a5"}, {}},
        {"held texts right after the place are skipped", ScriptedArchive::at(2), Held{ScriptedArchive::at(3), ScriptedArchive::at(5)},
         0, {"after a2 (probe)", "after a5"}, {""}},
        {"held texts after a gap: the gap and the rest come", ScriptedArchive::at(1),
         Held{ScriptedArchive::at(3), ScriptedArchive::at(4)}, 0, {"after a1 (probe)", "after a2", "after a4"},
         {"a2", "a3 a4", "a5"}},
        {"held texts at a new home: from the archive's start", std::nullopt, Held{ScriptedArchive::at(4), ScriptedArchive::at(5)},
         0, {"since 0 (probe)", "after a1", "after a3"}, {"a1", "a2 a3", "a4 a5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        archive->asked.clear();
        archive->expired = c.expired;
        pages.clear();
        place = c.before;
        auto run = catchUp();
        run->start(c.before, c.held);
        settle();
        EXPECT_TRUE(run->caughtUp());
        EXPECT_EQ(archive->asked, c.asked);
        EXPECT_EQ(pages, c.pages);
        ASSERT_TRUE(place.has_value());
        EXPECT_EQ(place->id, "a5");
        EXPECT_EQ(place->stampMs, ScriptedArchive::stampOf(5));
    }
}

TEST_F(ImArchivePlaceTest, APageTheStoreRefusedIsAskedForAgainAtTheNextStart)
{
    place = ScriptedArchive::at(1);
    auto run = catchUp();
    storing = false;
    run->start(place, std::nullopt);
    settle();
    EXPECT_EQ(pages, std::vector<std::string>{"a2 a3"});
    EXPECT_FALSE(run->caughtUp());
    EXPECT_EQ(place->id, "a1") << "not moved past texts the store does not hold";

    storing = true;
    run->start(place, std::nullopt);
    settle();
    EXPECT_EQ(pages, (std::vector<std::string>{"a2 a3", "a2 a3", "a4 a5"}));
    EXPECT_EQ(place->id, "a5");
}

TEST_F(ImArchivePlaceTest, AStoppedRunDropsTheAnswerStillOnItsWay)
{
    auto run = catchUp();
    run->start(std::nullopt, std::nullopt);
    EXPECT_TRUE(run->started());
    run->stop(); // the connection went before the archive answered
    EXPECT_FALSE(run->started());
    settle();
    EXPECT_TRUE(pages.empty());
    EXPECT_FALSE(place.has_value());
    EXPECT_FALSE(run->caughtUp());
}

// The IM service against an in-process server that archives as a real one does.
class ImServiceArchiveTest : public ::testing::Test {
protected:
    ImServiceArchiveTest()
    {
        fnd::StorageFolders::setHomeRoot(home.path());
        fnd::RunLoop::setMain(loop);
        server->keepArchive(true);
        server->addAccount("school_1", "secret-1");
        server->addAccount("school_2", "secret-2");
    }
    ~ImServiceArchiveTest() override
    {
        im.reset();
        fnd::RunLoop::setMain(nullptr);
        fnd::StorageFolders::setHomeRoot({});
    }
    void settle() { testsupport::settleLoop(*loop, 5000); }
    void signIn()
    {
        if (!im) im = svc::ImService::make(server->makeTransport(), {});
        bool signedIn = false;
        im->login("school_2", "secret-2", [&](auto info, auto) { signedIn = info.has_value(); });
        settle();
        ASSERT_TRUE(signedIn);
    }
    void signOff()
    {
        im->logoff(false, nullptr);
        settle();
    }
    void send(const std::string& prefix, int count)
    {
        for (int i = 1; i <= count; ++i) {
            ImMessage text;
            text.chatter = "school_2";
            text.messageId = prefix + "-" + std::to_string(i);
            text.bodies = {svc::ImMessageBody::textBody(prefix + " " + std::to_string(i))};
            server->sendAs("school_1", text);
        }
        settle();
    }
    std::size_t stored() { return im->loadAllMessages({"school_1", false}).size(); }
    static std::optional<ImArchiveMarker> storedPlace()
    {
        return svc::ImMessageStore::open(*svc::ImMessageStore::fileFor("school_2"))->archivePlace();
    }
    // The settings file as it stands: a rewrite makes a new file (another inode) or changes it.
    std::string settingsFile() const
    {
        fnd::UserDefaults::standard()->synchronize(); // written in the background
        struct stat status{};
        if (::stat((home.path() / "Preferences.json").c_str(), &status) != 0) return "none";
        return std::to_string(status.st_ino) + "/" + std::to_string(status.st_mtim.tv_nsec) + "/" +
               std::to_string(status.st_size);
    }

    TempDir home;
    std::shared_ptr<fnd::RunLoop> loop = std::make_shared<fnd::RunLoop>(std::make_shared<fnd::VirtualClock>());
    std::shared_ptr<testsupport::InProcessImServer> server = testsupport::InProcessImServer::make();
    std::shared_ptr<svc::ImService> im;
};

TEST_F(ImServiceArchiveTest, LiveTextsMoveThePlaceInTheStoreAndLeaveTheSettingsFileAlone)
{
    signIn();
    const std::string before = settingsFile();
    send("live", 450);
    EXPECT_EQ(stored(), 450u);
    const auto place = storedPlace();
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->id, "archived-450");
    EXPECT_EQ(settingsFile(), before) << "the settings file was written for incoming texts";

    // Signed in again with nothing new: one query, which returns nothing.
    signOff();
    const int asked = server->archiveRequests();
    signIn();
    EXPECT_EQ(server->archiveRequests(), asked + 1);
    EXPECT_EQ(server->archivedMessagesReturned(), 0u);
    EXPECT_EQ(settingsFile(), before);
}

TEST_F(ImServiceArchiveTest, TextsKeptOfflineAreNotFetchedAgainByTheCatchUp)
{
    signIn();
    send("first", 3);
    signOff();
    send("offline", 600);
    const int asked = server->archiveRequests();
    signIn();
    EXPECT_EQ(stored(), 603u);
    EXPECT_EQ(im->unreadMessagesCount({"school_1", false}), 603);
    EXPECT_EQ(server->archiveRequests(), asked + 2) << "a probe after the place, then one after the offline texts";
    EXPECT_EQ(server->archivedMessagesReturned(), 1u) << "only the probe's one text";
    ASSERT_TRUE(storedPlace().has_value());
    EXPECT_EQ(storedPlace()->id, "archived-603");
}

TEST_F(ImServiceArchiveTest, ANewHomeHoldsTheTextsAnEarlierClientTookButNeverStored)
{
    // The first sign-in of an application that died with every text on its way (the server counts them
    // delivered): a bare connection that stores nothing.
    auto dying = server->makeTransport();
    bool connected = false;
    dying->connect("school_2", "secret-2", [&](auto error) { connected = !error; });
    settle();
    ASSERT_TRUE(connected);
    send("lost", 300);
    dying->disconnect(nullptr);
    settle();
    EXPECT_EQ(server->queuedFor("school_2"), 0u) << "handed out, not kept offline";
    send("offline", 20);

    signIn();
    EXPECT_EQ(stored(), 320u) << "each text once";
    EXPECT_EQ(im->unreadMessagesCount({"school_1", false}), 320);
    ASSERT_TRUE(storedPlace().has_value());
    EXPECT_EQ(storedPlace()->id, "archived-320");
}

} // namespace im_archive_place_test
