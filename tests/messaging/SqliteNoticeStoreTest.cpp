// The notice store file: records by owner, kind and id across restarts, newest first, challenges unique per
// owner, direction and id, and a store whose writer was killed mid-loop.

#include "messaging/SqliteNoticeStore.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

namespace sqlite_notice_store_test {

using Kind = NoticeStore::Kind;

// The sender is fixed and isRead starts out false, so a test that needs a read notice sets the
// flag on its own copy. The content is taken by value and moved in, which lets one json value
// serve several records.
NoticeRecord notice(const std::string& id, std::int64_t time, nlohmann::json content = {{"subject", "s"}})
{
    return NoticeRecord{id, "parlora_system", std::move(content), false, time};
}

// The ids come out in the order of the records, so a comparison with a list checks the sort order
// as well as which records are there.
std::vector<std::string> ids(const std::vector<NoticeRecord>& records)
{
    std::vector<std::string> all;
    for (const auto& record : records) all.push_back(record.id);
    return all;
}

TEST(SqliteNoticeStore, RecordsSurviveReopeningPerOwnerAndKindNewestFirst)
{
    TempDir dir;
    const auto file = dir.path() / "Documents" / SqliteNoticeStore::kFileName;
    {
        // This store lives only in the inner block. It is destroyed before the second open, so the
        // loads below read what reached the file.
        auto store = SqliteNoticeStore::open(file);
        ASSERT_TRUE(store);
        store->save("p_1", Kind::SystemNotices, notice("m1", 1000));
        store->save("p_1", Kind::SystemNotices, notice("m2", 3000));
        store->save("p_1", Kind::TeacherNotices, notice("m3", 2000, {{"teachersname", "Ms Li"}, {"subject", "Unit 1"}}));
        store->save("p_2", Kind::SystemNotices, notice("m9", 5000));
        // The same owner, kind and id are saved a second time with only the flag changed. The row
        // must be replaced: a second row would make the list m2, m1, m1.
        NoticeRecord read = notice("m1", 1000);
        read.isRead = true;
        store->save("p_1", Kind::SystemNotices, read);
        // A record without an owner and one without an id must leave no trace. The load for the
        // empty owner is expected to be empty, and p_1's list to hold just m2 and m1.
        store->save("", Kind::SystemNotices, notice("nobody", 1000));
        store->save("p_1", Kind::SystemNotices, notice("", 1000));
    }
    auto store = SqliteNoticeStore::open(file);
    ASSERT_TRUE(store);
    const auto system = store->load("p_1", Kind::SystemNotices);
    EXPECT_EQ(ids(system), (std::vector<std::string>{"m2", "m1"})) << "saved again, m1 stays one row";
    EXPECT_TRUE(system[1].isRead);
    EXPECT_EQ(system[0].time, 3000);
    EXPECT_EQ(system[0].sender, "parlora_system");
    const auto teachers = store->load("p_1", Kind::TeacherNotices);
    ASSERT_EQ(teachers.size(), 1u);
    EXPECT_EQ(teachers[0].content["teachersname"], "Ms Li");
    EXPECT_EQ(ids(store->load("p_2", Kind::SystemNotices)), std::vector<std::string>{"m9"});
    EXPECT_TRUE(store->load("", Kind::SystemNotices).empty());
    EXPECT_TRUE(store->load("p_3", Kind::SystemNotices).empty());

    store->remove("p_1", Kind::SystemNotices, "m2");
    // p_2 has no m1, but p_1 does. The check that follows fails if a removal matches by id without
    // the owner.
    store->remove("p_2", Kind::SystemNotices, "m1");
    EXPECT_EQ(ids(store->load("p_1", Kind::SystemNotices)), std::vector<std::string>{"m1"});
}

TEST(SqliteNoticeStore, AChallengeIsUniquePerOwnerDirectionAndId)
{
    TempDir dir;
    auto store = SqliteNoticeStore::open(dir.path() / SqliteNoticeStore::kFileName);
    ASSERT_TRUE(store);
    const nlohmann::json waiting = {{"pkId", "7"}, {"result", -2}, {"fromName", "Tom"}, {"bookName", "Book 1"}};
    nlohmann::json refused = waiting;
    refused["result"] = 3;
    store->save("p_1", Kind::ReceivedChallenges, notice("7", 1000, waiting));
    // Same owner, direction and id as the save before it, so the later content wins: one record is
    // left and its result goes from -2 to 3.
    store->save("p_1", Kind::ReceivedChallenges, notice("7", 2000, refused));
    store->save("p_1", Kind::SentChallenges, notice("7", 1500, waiting));
    store->save("p_2", Kind::ReceivedChallenges, notice("7", 1000, waiting));
    const auto received = store->load("p_1", Kind::ReceivedChallenges);
    ASSERT_EQ(received.size(), 1u);
    EXPECT_EQ(received[0].content["result"], 3);
    EXPECT_EQ(store->load("p_1", Kind::SentChallenges).size(), 1u);
    EXPECT_EQ(store->load("p_2", Kind::ReceivedChallenges).size(), 1u);
    store->remove("p_1", Kind::SentChallenges, "7");
    EXPECT_TRUE(store->load("p_1", Kind::SentChallenges).empty());
    EXPECT_EQ(store->load("p_1", Kind::ReceivedChallenges).size(), 1u) << "the other direction stays";
}

TEST(SqliteNoticeStore, AWriterKilledInASaveLoopLeavesEveryCommittedNotice)
{
    TempDir dir;
    const auto file = dir.path() / SqliteNoticeStore::kFileName;
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        auto store = SqliteNoticeStore::open(file);
        for (int i = 0; store; ++i) {
            // The byte goes into the pipe after save has returned, so each byte the parent reads
            // stands for one finished save.
            store->save("p_1", Kind::SystemNotices, notice("m" + std::to_string(i), i, {{"subject", std::string(2000, 'x')}}));
            const char done = 1;
            if (write(pipeEnds[1], &done, 1) != 1) break;
        }
        // _exit ends the child without running destructors, so the child's copy of TempDir does
        // not clean up the folder the parent still needs.
        _exit(0);
    }
    // With the parent's own write end still open, read would never report the end of the pipe, and
    // the loop below would hang if the child ended early.
    close(pipeEnds[1]);
    int committed = 0;
    char done;
    while (committed < 200 && read(pipeEnds[0], &done, 1) == 1) ++committed;
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    close(pipeEnds[0]);
    ASSERT_EQ(committed, 200);

    auto store = SqliteNoticeStore::open(file);
    ASSERT_TRUE(store);
    const auto kept = store->load("p_1", Kind::SystemNotices);
    // The child keeps saving until the signal lands, so more than 200 notices may be there. Fewer
    // would mean that a finished save was lost.
    EXPECT_GE(kept.size(), 200u);
    // The full 2000 characters show that no record was kept half written.
    for (const auto& record : kept) EXPECT_EQ(record.content["subject"].get<std::string>().size(), 2000u);
}

}  // namespace sqlite_notice_store_test
