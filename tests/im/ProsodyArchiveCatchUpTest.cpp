// Texts the server counted delivered but the device never stored come back from the server's archive at the next
// sign-in, each stored once and counted unread once, whether they also waited offline or were stored already; a
// text stored live after the catch-up and deleted then does not.

#include "messaging/ImContractFixture.h"
#include "platform/services/im/ImMessageStore.h"
#include "support/im/ProsodyServer.h"
#include "support/WaitFor.h"

#include <set>

namespace imcontract {
namespace prosody_archive_catch_up_test {

// A client that takes messages off the wire and stores nothing, as an application killed before its store
// took them: the server has counted them delivered.
struct DyingClient : svc::ImTransportEvents {
    int received = 0;
    void transportReceivedMessage(const svc::ImMessage&) override { ++received; }
};

class ProsodyArchiveCatchUpTest : public ImContractTest {
protected:
    bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = testsupport::kPatience)
    {
        return loop->runUntil(condition, limit);
    }
    // Lucy sends "<prefix> 1" .. "<prefix> <count>" and waits until the server took them all.
    void send(Client& lucy, const std::string& prefix, int count)
    {
        const std::size_t before = lucy.heard->sent.size();
        for (int i = 1; i <= count; ++i) lucy.im->sendMessage(text("school_2", prefix + " " + std::to_string(i)));
        ASSERT_TRUE(waitFor([&] { return lucy.heard->sent.size() == before + count; }));
    }
    // Tom's texts from Lucy as the store holds them.
    std::vector<std::string> stored(Client& tom) { return texts(tom.im->loadAllMessages({"school_1", false})); }
    // The place in the archive the account's store holds.
    static svc::ImArchiveMarker archivePlace(const std::string& user)
    {
        auto store = svc::ImMessageStore::open(*svc::ImMessageStore::fileFor(user));
        return store ? store->archivePlace().value_or(svc::ImArchiveMarker{}) : svc::ImArchiveMarker{};
    }
    static std::set<std::string> expected(const std::vector<std::pair<std::string, int>>& runs)
    {
        std::set<std::string> all;
        for (const auto& [prefix, count] : runs)
            for (int i = 1; i <= count; ++i) all.insert(prefix + " " + std::to_string(i));
        return all;
    }
};

TEST_P(ProsodyArchiveCatchUpTest, TextsLostOnTheWayComeFromTheArchiveStoredAndCountedOnce)
{
    Client lucy = signedIn("school_1");
    // Stored live on the device; then taken by a client that died with them (more than one archive page); then
    // kept offline while Tom was away.
    std::optional<Client> tom = signedIn("school_2");
    send(lucy, "live", 120);
    ASSERT_TRUE(waitFor([&] { return stored(*tom).size() == 120; }));
    tom->im->logoff(false, nullptr);
    settle();
    tom.reset();

    auto dying = std::make_shared<DyingClient>();
    auto wire = server->makeTransport();
    wire->setEvents(dying);
    wire->connect("school_2", accounts.at("school_2"), nullptr);
    ASSERT_TRUE(waitFor([&] { return wire->isConnected(); }));
    send(lucy, "lost", 600);
    ASSERT_TRUE(waitFor([&] { return dying->received == 600; }));
    wire->disconnect(nullptr);
    settle();
    wire.reset();
    send(lucy, "offline", 150);

    const auto all = expected({{"live", 120}, {"lost", 600}, {"offline", 150}});
    tom = signedIn("school_2");
    ASSERT_TRUE(waitFor([&] { return stored(*tom).size() >= all.size(); }, std::chrono::seconds(120)))
        << "stored " << stored(*tom).size();
    settle();
    const auto texts = stored(*tom);
    EXPECT_EQ(texts.size(), all.size()) << "each stored once";
    EXPECT_EQ(std::set<std::string>(texts.begin(), texts.end()), all);
    EXPECT_EQ(tom->im->unreadMessagesCount({"school_1", false}), 870) << "each counted unread once";
    EXPECT_FALSE(archivePlace("school_2").id.empty()) << "the place in the archive kept";

    // Signed in again: the archive has nothing new, and nothing is stored or counted twice.
    tom->im->logoff(false, nullptr);
    settle();
    ASSERT_FALSE(login(*tom, "school_2", accounts.at("school_2")));
    send(lucy, "after", 3);
    const auto later = expected({{"live", 120}, {"lost", 600}, {"offline", 150}, {"after", 3}});
    ASSERT_TRUE(waitFor([&] { return stored(*tom).size() >= later.size(); }));
    settle();
    const auto again = stored(*tom);
    EXPECT_EQ(std::set<std::string>(again.begin(), again.end()), later);
    EXPECT_EQ(again.size(), later.size());
    EXPECT_EQ(tom->im->unreadMessagesCount({"school_1", false}), 873);

    // Caught up, a text that comes live moves the place in the archive on: deleted, it stays deleted.
    send(lucy, "deleted", 1);
    ASSERT_TRUE(waitFor([&] { return stored(*tom).size() == later.size() + 1; }));
    settle();
    for (const ImMessage& message : tom->im->loadAllMessages({"school_1", false}))
        if (message.text == "deleted 1") tom->im->removeMessage({"school_1", false}, message.messageId);
    ASSERT_EQ(stored(*tom).size(), later.size());
    tom->im->logoff(false, nullptr);
    settle();
    ASSERT_FALSE(login(*tom, "school_2", accounts.at("school_2")));
    settle();
    settle();
    EXPECT_EQ(stored(*tom).size(), later.size()) << "the deleted text came back";
}

INSTANTIATE_TEST_SUITE_P(Transports, ProsodyArchiveCatchUpTest,
                         ::testing::Values(ServerKind{"Prosody", [] { return testsupport::ProsodyServer::start(); }}),
                         [](const ::testing::TestParamInfo<ServerKind>& info) { return info.param.name; });

}  // namespace prosody_archive_catch_up_test
} // namespace imcontract
