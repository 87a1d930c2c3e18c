// The catch-up with the server's archive: page after page from the place the store holds (a store without one
// starts at the archive's start), each page handed on with the place it brings the account to, a place the
// archive no longer knows replaced by its time, the texts held before the catch-up skipped once a small query
// shows nothing lies before them, and a run that gave way (its connection gone) dropped.

#include "platform/foundation/RunLoop.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/services/im/ImArchiveCatchUp.h"
#include "support/TempDir.h"
#include "support/im/InProcessImServer.h"
#include "support/im/InProcessImTransport.h"
#include "support/im/StoreWrites.h"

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

} // namespace im_archive_place_test
