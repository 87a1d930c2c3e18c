// A friend's text that dates itself (a <delay> of 2099) and names an archive id of the pupil's account (a
// <stanza-id> by the pupil's bare JID), through a real prosody, live and kept offline: the text is timed no later
// than it arrived, a later text stays the conversation's latest, and the place in the archive is the server's id,
// never the made-up one. The stanzas a server may pass on (a forged id before its own, a forged delay before its
// own) read the same way without a server.

#include "messaging/ImContractFixture.h"
#include "platform/foundation/PipeSignalHeld.h"
#include "platform/services/im/ImMessageStore.h"
#include "platform/services/im/XmppArchive.h"
#include "platform/services/im/XmppStanzas.h"
#include "support/im/ProsodyServer.h"
#include "support/WaitFor.h"

#include <strophe.h>

#include <chrono>
#include <cmath>

namespace imcontract {
namespace forged_stamp_test {

constexpr const char* kForgedId = "BOGUS-ID-123";

// Sends `xml` as `user` over a stream of its own, then waits for the server's answer to a ping behind it.
class RawSender {
public:
    static bool send(const svc::XmppSettings& settings, const std::string& user, const std::string& password,
                     const std::string& xml)
    {
        // This stream runs on the test's own thread: closing it, libstrophe can write its TLS goodbye after the
        // server has gone.
        const fnd::PipeSignalHeld held;
        RawSender sender{xml};
        xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
        xmpp_conn_t* conn = xmpp_conn_new(ctx);
        const std::string jid = user + "@" + settings.domain + "/forger";
        xmpp_conn_set_jid(conn, jid.c_str());
        xmpp_conn_set_pass(conn, password.c_str());
        if (!settings.caFile.empty()) xmpp_conn_set_cafile(conn, settings.caFile.c_str());
        xmpp_conn_set_flags(conn, XMPP_CONN_FLAG_MANDATORY_TLS);
        if (xmpp_connect_client(conn, settings.host.c_str(), static_cast<unsigned short>(settings.port), onConnection,
                                &sender) == XMPP_EOK) {
            const auto deadline = std::chrono::steady_clock::now() + testsupport::kPatience;
            while (!sender.finished && std::chrono::steady_clock::now() < deadline) xmpp_run_once(ctx, 50);
        }
        xmpp_conn_release(conn);
        xmpp_ctx_free(ctx);
        return sender.answered;
    }

private:
    explicit RawSender(std::string xml) : xml_(std::move(xml)) {}

    static void onConnection(xmpp_conn_t* conn, xmpp_conn_event_t event, int, xmpp_stream_error_t*, void* data)
    {
        auto* self = static_cast<RawSender*>(data);
        if (event != XMPP_CONN_CONNECT) {
            self->finished = true;
            return;
        }
        xmpp_send_raw_string(conn, "%s", self->xml_.c_str());
        xmpp_id_handler_add(conn, onPong, "forger-ping", self);
        xmpp_send_raw_string(conn, "%s", "<iq type='get' id='forger-ping'><ping xmlns='urn:xmpp:ping'/></iq>");
    }
    static int onPong(xmpp_conn_t* conn, xmpp_stanza_t*, void* data)
    {
        static_cast<RawSender*>(data)->answered = true;
        xmpp_disconnect(conn);
        return 0;
    }

    std::string xml_;
    bool finished = false;
    bool answered = false;
};

class ForgedStampTest : public ImContractTest {
protected:
    testsupport::ProsodyServer& prosody() { return dynamic_cast<testsupport::ProsodyServer&>(*server); }
    // The application's time (the main loop's clock), by which arrivals are timed.
    std::int64_t nowMs() const { return static_cast<std::int64_t>(std::llround(loop->clock()->now() * 1000.0)); }
    bool waitFor(const std::function<bool()>& condition) { return loop->runUntil(condition, testsupport::kPatience); }
    // Lucy's text `id` to Tom, dated 2099 by her (twice: once as if from the server) and with a made-up archive id.
    void sendForged(const std::string& id, const std::string& words)
    {
        const std::string xml = "<message to='school_2@localhost' type='chat' id='" + id + "'><body>" + words +
                                "</body><delay xmlns='urn:xmpp:delay' stamp='2099-01-01T00:00:00Z'/>"
                                "<delay xmlns='urn:xmpp:delay' from='localhost' stamp='2099-01-01T00:00:00Z'/>"
                                "<stanza-id xmlns='urn:xmpp:sid:0' by='school_2@localhost' id='" +
                                kForgedId + "'/></message>";
        ASSERT_TRUE(RawSender::send(prosody().settings(), "school_1", accounts.at("school_1"), xml));
    }
    static std::vector<ImMessage> fromLucy(Client& tom) { return tom.im->loadAllMessages({"school_1", false}); }
    static std::optional<svc::ImArchiveMarker> place()
    {
        return svc::ImMessageStore::open(*svc::ImMessageStore::fileFor("school_2"))->archivePlace();
    }
    // Tom holds `words`, timed between `sentMs` and now, and the text Lucy sent after it is the conversation's
    // latest.
    void expectTimedAtArrival(Client& tom, const std::string& words, std::int64_t sentMs)
    {
        std::optional<ImMessage> forged;
        for (const ImMessage& message : fromLucy(tom))
            if (message.text == words) forged = message;
        ASSERT_TRUE(forged.has_value());
        EXPECT_GE(forged->timestamp, sentMs - 1000);
        EXPECT_LE(forged->timestamp, nowMs());
        ASSERT_FALSE(fromLucy(tom).empty());
        EXPECT_EQ(fromLucy(tom).back().text, "after " + words) << "the forged text stays the latest";
    }
};

TEST_P(ForgedStampTest, AFriendsStampAndArchiveIdChangeNeitherTheTimeNorThePlace)
{
    Client lucy = signedIn("school_1");
    std::optional<Client> tom = signedIn("school_2");
    settle();

    // Live.
    std::int64_t sent = nowMs();
    sendForged("forged-live", "live forged");
    lucy.im->sendMessage(text("school_2", "after live forged"));
    ASSERT_TRUE(waitFor([&] { return fromLucy(*tom).size() == 2; }));
    settle();
    expectTimedAtArrival(*tom, "live forged", sent);
    ASSERT_TRUE(place().has_value());
    EXPECT_NE(place()->id, kForgedId);
    EXPECT_LE(place()->stampMs, nowMs());

    // Kept offline while Tom was away.
    tom->im->logoff(false, nullptr);
    settle();
    tom.reset();
    sent = nowMs();
    sendForged("forged-offline", "offline forged");
    lucy.im->sendMessage(text("school_2", "after offline forged"));
    settle();
    tom = signedIn("school_2");
    ASSERT_TRUE(waitFor([&] { return fromLucy(*tom).size() == 4; }));
    settle();
    expectTimedAtArrival(*tom, "offline forged", sent);
    ASSERT_TRUE(place().has_value());
    EXPECT_NE(place()->id, kForgedId);
    EXPECT_EQ(fromLucy(*tom).size(), 4u) << "each text once";
}

// Reads `xml` as a stanza and hands it to `read`.
template <typename Read>
auto withStanza(const std::string& xml, Read read)
{
    xmpp_ctx_t* ctx = xmpp_ctx_new(nullptr, nullptr);
    xmpp_stanza_t* stanza = xmpp_stanza_new_from_string(ctx, xml.c_str());
    auto result = read(stanza);
    if (stanza) xmpp_stanza_release(stanza);
    xmpp_ctx_free(ctx);
    return result;
}

TEST(ForgedStanzaTest, OnlyTheServersOwnLastIdAndStampCount)
{
    const std::string own = "school_2@localhost";
    const auto archivedAs = [&](const std::string& ids) {
        return withStanza("<message from='school_1@localhost/x' id='m1'><body>hi</body>" + ids + "</message>",
                          [&](xmpp_stanza_t* stanza) { return svc::XmppArchive::archivedAs(stanza, own); });
    };
    const std::string forged = "<stanza-id xmlns='urn:xmpp:sid:0' by='school_2@localhost' id='BOGUS'/>";
    const std::string servers = "<stanza-id xmlns='urn:xmpp:sid:0' by='school_2@localhost' id='real'/>";
    const std::string others = "<stanza-id xmlns='urn:xmpp:sid:0' by='school_1@localhost' id='theirs'/>";
    EXPECT_EQ(archivedAs(forged + servers), "real") << "the server adds its own after the sender's";
    EXPECT_EQ(archivedAs(servers + others), "real");
    EXPECT_EQ(archivedAs(others), "");

    const std::int64_t arrival = 1709280000000; // 2024-03-01
    struct Case {
        const char* name;
        std::string delays;
        std::int64_t expected;
    };
    const std::string future = "stamp='2099-01-01T00:00:00Z'";
    const std::string past = "stamp='2024-02-29T00:00:00Z'";
    const std::int64_t pastMs = 1709164800000;
    const std::vector<Case> cases = {
        {"no delay: the arrival", "", arrival},
        {"the sender's delay: the arrival", "<delay xmlns='urn:xmpp:delay' " + past + "/>", arrival},
        {"the server's delay", "<delay xmlns='urn:xmpp:delay' from='localhost' " + past + "/>", pastMs},
        {"the server's, after one forged as the server's",
         "<delay xmlns='urn:xmpp:delay' from='localhost' " + future + "/><delay xmlns='urn:xmpp:delay' from='localhost' " +
             past + "/>",
         pastMs},
        {"never later than the arrival", "<delay xmlns='urn:xmpp:delay' from='localhost' " + future + "/>", arrival},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::int64_t time = withStanza("<message id='m1'><body>hi</body>" + c.delays + "</message>", [&](xmpp_stanza_t* stanza) {
            return svc::XmppStanzas::serverTime(stanza, "localhost", arrival);
        });
        EXPECT_EQ(time, c.expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Transports, ForgedStampTest,
                         ::testing::Values(ServerKind{"Prosody", [] { return testsupport::ProsodyServer::start(); }}),
                         [](const ::testing::TestParamInfo<ServerKind>& info) { return info.param.name; });

} // namespace forged_stamp_test
} // namespace imcontract
