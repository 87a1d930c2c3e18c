// The IM message store: conversations and messages across reopening, unread counts (kept per conversation
// through every kind of write, and counted once in a store of the earlier version), read flags, windows before
// a time, the messages with an ext, batches, ext rewrites, removal, writers on several threads, a writer
// killed mid-loop, and the log begun again by the connection that checkpoints (never by the main one's write).

#include "platform/foundation/StorageFolders.h"
#include "platform/services/im/ImMessageStore.h"
#include "platform/services/im/SqliteDatabase.h"

#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <functional>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

namespace im_message_store_test {

using svc::ImConversation;
using svc::ImMessage;
using svc::ImMessageStore;

// The sender is fixed and the conversation is left unset: save() is told it separately, while
// messages for saveAll() need their chatter filled in by the test. Without an ext the message
// carries a JSON null, which the store tells apart from an empty object.
ImMessage message(const std::string& id, std::int64_t time, nlohmann::json ext = nullptr, bool read = false)
{
    return ImMessage{id, "parlora_1002", read, std::move(ext), "text " + id, time};
}

// Keeps the order it is given, so comparing the result checks the sorting of a query as well as
// its contents.
std::vector<std::string> ids(const std::vector<ImMessage>& messages)
{
    std::vector<std::string> all;
    for (const auto& m : messages) all.push_back(m.messageId);
    return all;
}

// A name becomes a folder, so the empty name, the dot names and names with either kind of slash
// give no file at all. The home root is global and is cleared again at the end.
TEST(ImMessageStore, OneFolderPerAccountAndNoneForNamesThatLeaveIt)
{
    TempDir home;
    fnd::StorageFolders::setHomeRoot(home.path());
    EXPECT_EQ(ImMessageStore::fileFor("parlora_1001"),
              fnd::StorageFolders::documents() / "IM" / "parlora_1001" / "messages.sqlite");
    for (const std::string name : {"", ".", "..", "../x", "a/b", "a\\b"}) EXPECT_FALSE(ImMessageStore::fileFor(name)) << name;
    fnd::StorageFolders::setHomeRoot({});
}

TEST(ImMessageStore, MessagesSurviveReopeningWithTheirFlagsWindowsAndExt)
{
    TempDir dir;
    const auto file = dir.path() / "IM" / "p" / "messages.sqlite";
    // This block closes the first store at its end, so everything checked below it comes from the
    // file.
    const ImConversation lucy{"parlora_1002", false};
    {
        auto store = ImMessageStore::open(file);
        ASSERT_TRUE(store);
        for (int i = 1; i <= 5; ++i) ASSERT_TRUE(store->save(lucy, message("m" + std::to_string(i), i * 1000)));
        ASSERT_TRUE(store->save({"parlora_system", false}, message("n1", 500, {{"homework", 1}})));
        // The same id replaces the row: there are still five messages, but m3 is now read, which
        // is why four are unread after reopening.
        ASSERT_TRUE(store->save(lucy, message("m3", 3000, {{"isPlayed", false}}, true))) << "saved again in place";
        // An empty chatter or an empty message id is refused.
        EXPECT_FALSE(store->save({"", false}, message("x", 1)));
        EXPECT_FALSE(store->save(lucy, message("", 1)));
    }
    auto store = ImMessageStore::open(file);
    ASSERT_TRUE(store);
    ASSERT_EQ(store->conversations().size(), 2u);
    EXPECT_EQ(store->conversations()[0].chatter, "parlora_1002");
    EXPECT_EQ(ids(store->all("parlora_1002")), (std::vector<std::string>{"m1", "m2", "m3", "m4", "m5"}));
    EXPECT_EQ(store->unreadCount("parlora_1002"), 4);
    // The time bound is exclusive and the limit takes the newest: before 4000 lie m1, m2 and m3,
    // and the last two of them come back, oldest first.
    EXPECT_EQ(ids(store->before("parlora_1002", 2, 4000)), (std::vector<std::string>{"m2", "m3"}));
    EXPECT_EQ(ids(store->before("parlora_1002", 10, 2500)), (std::vector<std::string>{"m1", "m2"}));
    EXPECT_TRUE(store->before("parlora_1002", 0, 9000).empty());
    EXPECT_EQ(store->latest("parlora_1002")->messageId, "m5");
    EXPECT_FALSE(store->latest("nobody"));
    EXPECT_EQ(store->all("parlora_1002")[2].ext, (nlohmann::json{{"isPlayed", false}}));
    EXPECT_EQ(store->all("parlora_system")[0].ext, (nlohmann::json{{"homework", 1}}));
    EXPECT_TRUE(store->all("parlora_1002")[0].ext.is_null());

    store->markRead("parlora_1002", "m1");
    // m2 is unread in the other conversation, so if the chatter were ignored the count would drop
    // to 2 instead of 3.
    store->markRead("parlora_system", "m2"); // not that conversation's
    EXPECT_EQ(store->unreadCount("parlora_1002"), 3);
    // The ext is rewritten by message id alone, with no conversation named.
    EXPECT_TRUE(store->updateExt("m3", {{"isPlayed", true}}));
    EXPECT_EQ(store->all("parlora_1002")[2].ext["isPlayed"], true);
    store->removeMessage("parlora_1002", "m5");
    EXPECT_EQ(store->latest("parlora_1002")->messageId, "m4");
    store->markAllRead("parlora_1002");
    EXPECT_EQ(store->unreadCount("parlora_1002"), 0);
    // The flag decides whether the messages go too: false drops only the conversation's entry,
    // true deletes its history with it.
    store->removeConversation("parlora_system", false);
    EXPECT_EQ(store->conversations().size(), 1u);
    EXPECT_EQ(store->all("parlora_system").size(), 1u) << "kept without its conversation";
    store->removeConversation("parlora_1002", true);
    EXPECT_TRUE(store->all("parlora_1002").empty());
}

// What the unread messages of a conversation really are, read from its whole history.
std::int64_t unreadInHistory(const ImMessageStore& store, const std::string& chatter)
{
    // Counts row by row, independently of the number the store keeps, so the two can be compared.
    const auto all = store.all(chatter);
    return std::count_if(all.begin(), all.end(), [](const ImMessage& m) { return !m.isRead; });
}

TEST(ImMessageStore, EachConversationKeepsItsUnreadCountThroughEveryWrite)
{
    TempDir dir;
    auto store = ImMessageStore::open(dir.path() / "messages.sqlite");
    ASSERT_TRUE(store);
    const ImConversation lucy{"lucy", false}, tom{"tom", false};
    struct Step {
        const char* what;
        std::function<void()> write;
        std::int64_t lucy, tom;
    };
    // The steps share one store and build on each other, so their order matters and each pair of
    // numbers is a running total. After b and c are removed, lucy holds a (read), d and e, giving
    // 2. Forgetting the conversation reports 0 although those rows stay, and saving f brings it
    // back with d, e and f, giving 3.
    const std::vector<Step> steps = {
        {"three unread, one read", [&] {
             for (const auto& m : {message("a", 1), message("b", 2), message("c", 3), message("d", 4, nullptr, true)})
                 store->save(lucy, m);
         }, 3, 0},
        {"a batch over two conversations", [&] {
             auto forTom = message("t1", 5);
             forTom.chatter = "tom";
             auto forLucy = message("e", 6);
             forLucy.chatter = "lucy";
             ASSERT_TRUE(store->saveAll({forTom, forLucy}));
         }, 4, 1},
        {"saved again read, in place", [&] { store->save(lucy, message("a", 1, nullptr, true)); }, 3, 1},
        {"saved again unread", [&] { store->save(lucy, message("d", 4)); }, 4, 1},
        {"saved again unchanged", [&] { store->save(lucy, message("d", 4)); }, 4, 1},
        {"one marked read", [&] { store->markRead("lucy", "b"); }, 3, 1},
        {"marked read twice", [&] { store->markRead("lucy", "b"); }, 3, 1},
        {"an unread one removed", [&] { store->removeMessage("lucy", "c"); }, 2, 1},
        {"a read one removed", [&] { store->removeMessage("lucy", "b"); }, 2, 1},
        {"the conversation forgotten, its messages kept", [&] { store->removeConversation("lucy", false); }, 0, 1},
        {"a new message brings it back, counting the kept", [&] { store->save(lucy, message("f", 7)); }, 3, 1},
        {"all read", [&] { store->markAllRead("lucy"); }, 0, 1},
        {"removed with its messages", [&] { store->removeConversation("tom", true); }, 0, 0},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        step.write();
        EXPECT_EQ(store->unreadCount("lucy"), step.lucy);
        EXPECT_EQ(store->unreadCount("tom"), step.tom);
        // Compared only while both conversations are listed: a forgotten one reports 0 while its
        // kept messages are still unread in the history.
        if (store->conversations().size() == 2) EXPECT_EQ(store->unreadCount("lucy"), unreadInHistory(*store, "lucy"));
    }
}

TEST(ImMessageStore, AStoreOfTheEarlierVersionCountsItsUnreadMessagesOnceWhenOpened)
{
    TempDir dir;
    const auto file = dir.path() / "messages.sqlite";
    {
        auto old = svc::SqliteDatabase::open(file);
        ASSERT_TRUE(old);
        // The conversations table here has no column for an unread count, so opening the store has
        // to work it out from the messages: a and c for lucy, none for tom.
        ASSERT_TRUE(old->execute(R"(
CREATE TABLE conversations (chatter TEXT PRIMARY KEY, isGroup INTEGER NOT NULL);
CREATE TABLE messages (messageId TEXT PRIMARY KEY, chatter TEXT NOT NULL, sender TEXT, isRead INTEGER NOT NULL,
    ext TEXT, text TEXT, timestamp INTEGER NOT NULL, groupSender TEXT, isGroup INTEGER NOT NULL DEFAULT 0, bodies TEXT,
    deliveryState INTEGER NOT NULL DEFAULT 2);
INSERT INTO conversations VALUES ('lucy', 0), ('tom', 0);
INSERT INTO messages (messageId, chatter, sender, isRead, timestamp) VALUES ('a', 'lucy', 'lucy', 0, 1),
    ('b', 'lucy', 'lucy', 1, 2), ('c', 'lucy', 'lucy', 0, 3), ('d', 'tom', 'tom', 1, 4);
)"));
    }
    for (int opening = 0; opening < 2; ++opening) {
        auto store = ImMessageStore::open(file);
        ASSERT_TRUE(store);
        // The first opening finds 2. e0 is saved after that check, so the second opening must find
        // 3; adding the history to the kept count again would give more.
        EXPECT_EQ(store->unreadCount("lucy"), 2 + opening) << opening;
        EXPECT_EQ(store->unreadCount("tom"), 0);
        store->save({"lucy", false}, message("e" + std::to_string(opening), 5));
    }
}

TEST(ImMessageStore, TheMessagesWithAnExtComeWithoutThePlainTexts)
{
    TempDir dir;
    auto store = ImMessageStore::open(dir.path() / "messages.sqlite");
    ASSERT_TRUE(store);
    const ImConversation lucy{"lucy", false};
    store->save(lucy, message("plain", 1));
    store->save(lucy, message("played", 2, {{"isPlayed", true}}, true));
    store->save(lucy, message("homework", 3, {{"homework", 1}}));
    store->save(lucy, message("read plain", 4, nullptr, true));
    // An empty object still counts as an ext; only a null one makes a plain text.
    store->save(lucy, message("empty ext", 5, nlohmann::json::object()));
    store->save({"tom", false}, message("other", 6, {{"check", "x"}}));
    EXPECT_EQ(ids(store->withExt("lucy", false)), (std::vector<std::string>{"played", "homework", "empty ext"}));
    // True narrows the result to unread messages, which leaves out "played".
    EXPECT_EQ(ids(store->withExt("lucy", true)), (std::vector<std::string>{"homework", "empty ext"}));
    store->updateExt("plain", {{"isPlayed", false}});
    // Given an ext, "plain" now appears, and in its place by time rather than at the end.
    EXPECT_EQ(ids(store->withExt("lucy", true)), (std::vector<std::string>{"plain", "homework", "empty ext"}));
    EXPECT_EQ(store->withExt("lucy", true)[1].ext, (nlohmann::json{{"homework", 1}}));
    EXPECT_TRUE(store->withExt("nobody", false).empty());
}

// Four threads share one store object, each writing to its own conversation. A save and the ext
// update that follows it are separate calls, so those of other threads may fall in between.
TEST(ImMessageStore, WritersOnSeveralThreadsLoseNothing)
{
    TempDir dir;
    auto store = ImMessageStore::open(dir.path() / "messages.sqlite");
    ASSERT_TRUE(store);
    std::vector<std::thread> writers;
    // t is captured by value because the loop changes it while the threads run.
    for (int t = 0; t < 4; ++t)
        writers.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                const std::string id = std::to_string(t) + "-" + std::to_string(i);
                store->save({"c" + std::to_string(t), false}, message(id, i));
                store->updateExt(id, {{"n", i}});
            }
        });
    for (auto& writer : writers) writer.join();
    for (int t = 0; t < 4; ++t) {
        const auto all = store->all("c" + std::to_string(t));
        ASSERT_EQ(all.size(), 50u);
        // i is also the timestamp, so the last message is number 49 and must carry the ext written
        // for it.
        EXPECT_EQ(all.back().ext["n"], 49);
    }
}

// The child process saves without end and sends one byte down a pipe after each save. The parent
// kills it after 200 bytes, so the child gets no chance to close its store, then opens the same
// file itself.
TEST(ImMessageStore, AWriterKilledMidLoopLeavesEveryCommittedMessage)
{
    TempDir dir;
    const auto file = dir.path() / "messages.sqlite";
    int pipeEnds[2];
    ASSERT_EQ(pipe(pipeEnds), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        close(pipeEnds[0]);
        // Opened after the fork, so no SQLite connection is carried from one process into the
        // other.
        auto store = ImMessageStore::open(file);
        for (int i = 0; store; ++i) {
            store->save({"c", false}, message("m" + std::to_string(i), i, {{"pad", std::string(2000, 'x')}}));
            const char done = 1;
            if (write(pipeEnds[1], &done, 1) != 1) break;
        }
        // _exit ends the child without running the exit handlers or returning into the test runner
        // it was forked with.
        _exit(0);
    }
    // While the parent held its own copy of the write end, read would never report the end of the
    // pipe, and a child that died early would leave the loop below waiting forever.
    close(pipeEnds[1]);
    int committed = 0;
    char done;
    while (committed < 200 && read(pipeEnds[0], &done, 1) == 1) ++committed;
    kill(child, SIGKILL);
    // Waits until the child is really gone, so that it no longer writes or holds locks when the
    // file is opened again.
    waitpid(child, nullptr, 0);
    close(pipeEnds[0]);
    ASSERT_EQ(committed, 200);
    auto store = ImMessageStore::open(file);
    ASSERT_TRUE(store);
    const auto kept = store->all("c");
    // The child may have committed more between its 200th byte and the kill, so 200 is only the
    // lower bound.
    EXPECT_GE(kept.size(), 200u);
    // The ids must run on from m0 without a gap.
    for (std::size_t i = 0; i < kept.size(); ++i) EXPECT_EQ(kept[i].messageId, "m" + std::to_string(i));
}

// The header of the store's log (its -wal file): written anew, with new salts, when a write begins the log again
// after a complete checkpoint, which in WAL mode with synchronous NORMAL syncs the disk on that write's thread.
std::string logHeader(const std::filesystem::path& file)
{
    std::ifstream in(file.string() + "-wal", std::ios::binary);
    std::string header(32, '\0');
    in.read(header.data(), static_cast<std::streamsize>(header.size()));
    // A log that is missing or shorter than its 32-byte header gives an empty string.
    return in ? header : std::string();
}

// Two connections on one file take different roles: the main one leaves checkpoints alone, the
// writer does them. The log's header, read before and after, shows which connection's write began
// the log again.
TEST(ImMessageStore, TheConnectionThatCheckpointsBeginsTheLogAgainSoTheOthersWritesNeverSync)
{
    TempDir dir;
    const auto file = dir.path() / "messages.sqlite";
    auto main = ImMessageStore::open(file);
    auto writer = ImMessageStore::open(file);
    ASSERT_TRUE(main && writer);
    main->leaveCheckpointsToOthers();
    writer->takeCheckpoints();
    ImMessage first = message("first", 1);
    first.chatter = "lucy";
    // A first small write makes sure there is a log header to compare with.
    ASSERT_TRUE(writer->saveAll({first}));
    const std::string before = logHeader(file);
    ASSERT_FALSE(before.empty());

    // More pages than a checkpoint waits for, in one batch: the writer's commit checkpoints.
    std::vector<ImMessage> batch;
    // 1200 texts of 4000 characters come to about 4.8 million, all in one transaction.
    for (int i = 0; i < 1200; ++i) {
        ImMessage big = message("m" + std::to_string(i), 10 + i);
        big.chatter = "lucy";
        big.text = std::string(4000, 'x');
        batch.push_back(big);
    }
    ASSERT_TRUE(writer->saveAll(batch));
    const std::string begunAgain = logHeader(file);
    EXPECT_NE(begunAgain, before) << "the writer left the log's new start to the next write";

    // These are the first writes after the checkpoint, the ones that would begin the log again had
    // the writer not already done so.
    EXPECT_TRUE(main->markRead("lucy", "m0"));
    EXPECT_TRUE(main->markAllRead("lucy"));
    EXPECT_EQ(logHeader(file), begunAgain) << "the main connection's write began the log again";
    EXPECT_EQ(main->unreadCount("lucy"), 0);
    // The writer sees what the main connection marked, since both read the count from the same
    // file.
    EXPECT_EQ(writer->unreadCount("lucy"), 0);
    // The 1200 of the batch and the first one.
    EXPECT_EQ(writer->all("lucy").size(), 1201u);
}

}  // namespace im_message_store_test
