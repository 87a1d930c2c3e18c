// The catch-up with the server's archive: page after page from the account's marker (a device's first sign-in
// marks where it starts), the marker moved only by pages the store took and by texts stored live once caught up, a marker the archive no longer knows replaced by its time, and a run that gave way (its
// connection gone) dropped.

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/services/im/ImAccountSettings.h"
#include "platform/services/im/ImArchiveCatchUp.h"
#include "support/TempDir.h"
#include "support/im/InProcessImServer.h"
#include "support/im/InProcessImTransport.h"
#include "support/im/StoreWrites.h"

#include <gtest/gtest.h>

#include <cmath>

namespace im_archive_catch_up_test {

using svc::ImArchiveMarker;
using svc::ImArchivePage;
using svc::ImMessage;

// An archive of "a1" .. "a<count>" (archived at second 100 + i), answered in pages of two; it forgets the ids of
// `expired` (as a server whose archive expired them) and writes down what it was asked.
class ScriptedArchive : public testsupport::InProcessImTransport {
public:
    ScriptedArchive(std::shared_ptr<testsupport::InProcessImServer> server, int count)
        : InProcessImTransport(std::move(server)), count_(count)
    {
    }
    void fetchArchive(const std::string& afterId, std::int64_t sinceMs, ArchiveDone done) override
    {
        asked.push_back(afterId.empty() ? "since " + std::to_string(sinceMs) : "after " + afterId);
        std::optional<svc::ImError> error;
        ImArchivePage page;
        int first = 1;
        if (!afterId.empty()) {
            first = std::stoi(afterId.substr(1)) + 1;
            if (first - 1 <= expired) error = svc::ImError{"item-not-found"};
        } else {
            while (first <= count_ && stampOf(first) < sinceMs) ++first;
        }
        for (int i = first; !error && i <= count_ && i < first + 2; ++i) {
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

    std::vector<std::string> asked;
    int expired = 0;

private:
    int count_;
};

class ImArchiveCatchUpTest : public ::testing::Test {
protected:
    ImArchiveCatchUpTest()
    {
        fnd::StorageFolders::setHomeRoot(home.path());
        fnd::RunLoop::setMain(loop);
    }
    ~ImArchiveCatchUpTest() override
    {
        fnd::RunLoop::setMain(nullptr);
        fnd::StorageFolders::setHomeRoot({});
    }
    // A catch-up whose store takes pages while `storing` holds, writing down the ids of each page handed to it.
    std::shared_ptr<svc::ImArchiveCatchUp> catchUp()
    {
        return svc::ImArchiveCatchUp::make(archive, "school_1", [this](std::vector<ImMessage> page, std::function<void(bool)> stored) {
            std::string ids;
            for (const auto& message : page) ids += (ids.empty() ? "" : " ") + message.messageId;
            pages.push_back(ids);
            fnd::RunLoop::main()->post([stored, ok = storing] { stored(ok); });
        });
    }
    void settle() { testsupport::settleLoop(*loop, 1000); }
    static ImArchiveMarker marker() { return svc::ImAccountSettings::archiveMarker("school_1"); }
    std::int64_t nowMs() const { return static_cast<std::int64_t>(std::llround(loop->clock()->now() * 1000.0)); }

    TempDir home;
    std::shared_ptr<fnd::RunLoop> loop = std::make_shared<fnd::RunLoop>(std::make_shared<fnd::VirtualClock>());
    std::shared_ptr<ScriptedArchive> archive =
        std::make_shared<ScriptedArchive>(testsupport::InProcessImServer::make(), 5);
    std::vector<std::string> pages;
    bool storing = true;
};

TEST_F(ImArchiveCatchUpTest, PagesFollowFromTheMarkerWhichMovesOnlyWithWhatWasStored)
{
    struct Case {
        const char* name;
        ImArchiveMarker before;
        int expired;
        std::vector<std::string> asked;
        std::vector<std::string> pages;
        ImArchiveMarker after;
    };
    const std::int64_t now = nowMs();
    const ImArchiveMarker end{"a5", ScriptedArchive::stampOf(5)};
    const std::vector<Case> cases = {
        {"no marker: from the first sign-in on", {}, 0, {"since " + std::to_string(now)}, {}, {"", now}},
        {"since the first sign-in", {"", ScriptedArchive::stampOf(2)}, 0, {"since 102000", "after a3"},
         {"a2 a3", "a4 a5"}, end},
        {"from the marker on", {"a3", ScriptedArchive::stampOf(3)}, 0, {"after a3"}, {"a4 a5"}, end},
        {"a forgotten marker gives way to its time", {"a2", ScriptedArchive::stampOf(2)}, 2,
         {"after a2", "since 102000", "after a3"}, {"a2 a3", "a4 a5"}, end},
        {"at the end: nothing to store", end, 0, {"after a5"}, {}, end},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        svc::ImAccountSettings::setArchiveMarker("school_1", c.before);
        archive->asked.clear();
        archive->expired = c.expired;
        pages.clear();
        auto run = catchUp();
        run->start();
        settle();
        EXPECT_EQ(archive->asked, c.asked);
        EXPECT_EQ(pages, c.pages);
        EXPECT_EQ(marker().id, c.after.id);
        EXPECT_EQ(marker().stampMs, c.after.stampMs);
    }
}

TEST_F(ImArchiveCatchUpTest, APageTheStoreRefusedIsAskedForAgainAtTheNextStart)
{
    svc::ImAccountSettings::setArchiveMarker("school_1", {"a1", ScriptedArchive::stampOf(1)});
    auto run = catchUp();
    storing = false;
    run->start();
    settle();
    EXPECT_EQ(pages, std::vector<std::string>{"a2 a3"});
    EXPECT_EQ(marker().id, "a1") << "not moved past texts the store does not hold";

    storing = true;
    run->start();
    settle();
    EXPECT_EQ(pages, (std::vector<std::string>{"a2 a3", "a2 a3", "a4 a5"}));
    EXPECT_EQ(marker().id, "a5");
}

TEST_F(ImArchiveCatchUpTest, TextsStoredLiveMoveTheMarkerOnlyAfterTheCatchUpOfTheirConnection)
{
    svc::ImAccountSettings::setArchiveMarker("school_1", {"a3", ScriptedArchive::stampOf(3)});
    auto run = catchUp();
    run->start();
    run->storedLive({"live-early", 1}); // before the archive answered: texts may be missing behind it
    EXPECT_FALSE(run->caughtUp());
    settle();
    EXPECT_TRUE(run->caughtUp());
    EXPECT_EQ(marker().id, "a5");
    run->storedLive({"live-1", 2});
    EXPECT_EQ(marker().id, "live-1");
    run->stop(); // the connection went: the next one catches up first
    run->storedLive({"live-2", 3});
    EXPECT_EQ(marker().id, "live-1");
}

TEST_F(ImArchiveCatchUpTest, AStoppedRunDropsTheAnswerStillOnItsWay)
{
    auto run = catchUp();
    run->start();
    run->stop(); // the connection went before the archive answered
    settle();
    EXPECT_TRUE(pages.empty());
    EXPECT_EQ(marker().stampMs, nowMs()) << "only the first sign-in marked";
    EXPECT_EQ(archive->asked, std::vector<std::string>{"since " + std::to_string(nowMs())});
}

} // namespace im_archive_catch_up_test
