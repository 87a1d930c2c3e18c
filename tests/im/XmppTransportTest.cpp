// What only a real server shows: reconnection after the server restarts, a message sent while it was away,
// a certificate from a CA the client does not trust, and notice keys judged by the sender the server stamps.

#include "messaging/ImContractFixture.h"
#include "messaging/ImNoticePolicy.h"
#include "platform/foundation/Configuration.h"
#include "platform/services/im/XmppTransport.h"
#include "support/im/ProsodyServer.h"
#include "support/WaitFor.h"

#include <fstream>

namespace imcontract {
namespace xmpp_transport_test {

class XmppTransportTest : public ImContractTest {
protected:
    testsupport::ProsodyServer& prosody() { return dynamic_cast<testsupport::ProsodyServer&>(*server); }
    bool waitFor(const std::function<bool()>& condition, std::chrono::seconds limit = testsupport::kPatience)
    {
        return loop->runUntil(condition, limit);
    }
};

TEST_P(XmppTransportTest, ClientsReconnectAfterARestartAndAMessageSentMeanwhileFailsAndCanBeResent)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    const svc::ImConversation withTom{"school_2", false};
    const ImMessage before = lucy.im->sendMessage(text("school_2", "before"));
    EXPECT_EQ(before.deliveryState, ImDeliveryState::Sending);
    settle();
    EXPECT_EQ(lucy.im->latestMessage(withTom)->deliveryState, ImDeliveryState::Delivered) << "the server answered";

    // The server stops, and starts again only once a message was sent meanwhile: a loaded machine cannot let
    // the clients back in before the test has seen them down.
    prosody().setReachable(false);
    // Dropped, and being made again: the clients never say they are down for good.
    ASSERT_TRUE(waitFor([&] {
        return lucy.im->connectionState() == svc::kImConnecting && tom.im->connectionState() == svc::kImConnecting;
    }));
    EXPECT_FALSE(lucy.heard->heard("connection 1"));
    EXPECT_FALSE(lucy.im->isConnected());
    lucy.im->sendMessage(text("school_2", "meanwhile"));
    ASSERT_TRUE(waitFor([&] { return lucy.heard->sent.size() == 2; }));
    EXPECT_EQ(lucy.im->latestMessage(withTom)->deliveryState, ImDeliveryState::Failed) << "never silently lost";
    prosody().setReachable(true);

    // The clients try again after 1, 2, 4, 8 and 16 s: a server slow to take logins after its restart can
    // push their return past half a minute.
    ASSERT_TRUE(waitFor([&] { return lucy.im->isConnected() && tom.im->isConnected(); }, std::chrono::seconds(70)))
        << "reconnected by themselves";
    lucy.im->resendMessage(*lucy.im->latestMessage(withTom));
    ASSERT_TRUE(waitFor([&] { return tom.heard->heard("received school_1: meanwhile"); }));
    settle();
    EXPECT_EQ(lucy.im->latestMessage(withTom)->deliveryState, ImDeliveryState::Delivered);
    EXPECT_EQ(tom.heard->count("received school_1: before"), 1) << "stored once";
}

TEST_P(XmppTransportTest, AServerCertificateFromAnotherCaRefusesTheConnection)
{
    svc::XmppSettings settings = prosody().settings();
    settings.caFile.clear(); // the system's CAs, which never signed the throwaway server certificate
    Client lucy{svc::ImService::make(prosody().makeTransport(settings))};
    lucy.im->addListener(lucy.heard);
    EXPECT_TRUE(login(lucy, "school_1", accounts.at("school_1")));
    EXPECT_FALSE(lucy.im->isConnected());

    settings.allowPlain = true; // allowed only on loopback, and the server still demands TLS
    settings.caFile = prosody().settings().caFile;
    Client trusting{svc::ImService::make(prosody().makeTransport(settings))};
    trusting.im->addListener(trusting.heard);
    EXPECT_FALSE(login(trusting, "school_1", accounts.at("school_1"))) << "the right CA";
}

TEST_P(XmppTransportTest, NoticeKeysCountOnlyFromTheSenderTheServerStamps)
{
    fnd::Configuration::setShared(
        std::make_shared<fnd::Configuration>(nlohmann::json{{"im", {{"noticeSenders", {"school_notice"}}}}}, nullptr));
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    lucy.im->sendMessage(text("school_2", "do your homework", {{"homework", 1}, {"from", "school_notice"}}));
    server->sendAs("school_notice", text("school_2", "New homework", {{"homework", 1}}));
    ASSERT_TRUE(waitFor([&] { return tom.heard->received.size() == 2; }));
    for (const ImMessage& message : tom.heard->received) {
        const bool fromTheSchool = message.text == "New homework";
        EXPECT_EQ(message.from, fromTheSchool ? "school_notice" : "school_1");
        EXPECT_EQ(ImNoticePolicy::carries(message, "homework"), fromTheSchool) << message.text;
    }
    fnd::Configuration::setShared(nullptr);
}

TEST_P(XmppTransportTest, APictureAndAVoiceTravelThroughTheServersUploadService)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    const svc::ImConversation withLucy{"school_1", false};
    const std::string bytes = testsupport::patternBytes(5000);
    lucy.im->sendMessage(draft("school_2", ImMessageBody::pictureBody(picture(bytes).string(), {640, 480}, "image.jpg")));
    ASSERT_TRUE(waitFor([&] {
        auto latest = tom.im->latestMessage(withLucy);
        return latest && latest->firstBody().thumbnailState != ImDownloadState::Downloading;
    }));
    // The sender is told once the server confirms, which may come after the other side has the picture.
    ASSERT_TRUE(waitFor([&] { return !lucy.heard->sent.empty(); }));
    EXPECT_EQ(lucy.im->latestMessage({"school_2", false})->deliveryState, ImDeliveryState::Delivered);
    ImMessageBody body = tom.im->latestMessage(withLucy)->firstBody();
    EXPECT_EQ(body.type, ImBodyType::Picture);
    EXPECT_EQ(body.size.width, 640);
    ASSERT_EQ(body.thumbnailState, ImDownloadState::Downloaded);
    EXPECT_EQ(testsupport::readFile(body.thumbnailLocalPath), bytes);
    EXPECT_EQ(body.remotePath.rfind(prosody().settings().uploadUrl, 0), 0u) << "an address of the upload service";

    const auto voice = home.path() / "outside" / "voice.amr";
    testsupport::writeFile(voice, "#!AMR\n" + testsupport::patternBytes(320));
    lucy.im->sendMessage(draft("school_2", ImMessageBody::voiceBody(voice.string(), 3, "audio")));
    ASSERT_TRUE(waitFor([&] {
        auto latest = tom.im->latestMessage(withLucy);
        return latest && latest->firstBody().type == ImBodyType::Voice &&
               latest->firstBody().attachmentState != ImDownloadState::Downloading;
    }));
    body = tom.im->latestMessage(withLucy)->firstBody();
    ASSERT_EQ(body.attachmentState, ImDownloadState::Downloaded);
    EXPECT_EQ(body.duration, 3);
    EXPECT_EQ(testsupport::readFile(body.localPath), testsupport::readFile(voice));
}

TEST_P(XmppTransportTest, AnAttachmentAddressOffTheUploadHostIsNeverFetched)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    const std::string upload = prosody().settings().uploadUrl;
    const std::string host = "http://127.0.0.1:";
    const std::vector<std::string> forgedLinks = {
        "http://169.254.169.254/latest/meta-data",
        host + std::to_string(prosody().settings().port) + "/file_share/a.amr", // another port of the upload host
        upload.substr(0, upload.find("/file_share/")) + "/admin",               // another path of its port
        upload + "../admin",
    };
    for (std::size_t i = 0; i < forgedLinks.size(); ++i) {
        ImMessageBody body = ImMessageBody::voiceBody("", 2, "audio");
        body.remotePath = forgedLinks[i];
        lucy.im->sendMessage(draft("school_2", body)); // Lucy's client sends a link as it stands
    }
    ASSERT_TRUE(waitFor([&] { return tom.heard->received.size() == forgedLinks.size(); }));
    settle();
    for (const ImMessage& stored : tom.im->loadAllMessages({"school_1", false})) {
        EXPECT_EQ(stored.firstBody().remotePath, "") << "cleared on arrival";
        EXPECT_NE(stored.firstBody().attachmentState, ImDownloadState::Downloaded);
    }
}

// How often a thread of this process has gone to sleep and been woken (the kernel's count).
long xmppTransportWakeUps(int thread)
{
    std::ifstream status("/proc/self/task/" + std::to_string(thread) + "/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::stol(line.substr(line.find(':') + 1));
    return -1;
}

TEST_P(XmppTransportTest, TheWorkerOfAQuietSessionSleepsUntilThereIsSomethingToDo)
{
    auto transport = std::dynamic_pointer_cast<svc::XmppTransport>(prosody().makeTransport());
    ASSERT_TRUE(transport);
    Client lucy{svc::ImService::make(transport)};
    lucy.im->addListener(lucy.heard);
    ASSERT_FALSE(login(lucy, "school_1", accounts.at("school_1")));
    Client tom = signedIn("school_2");
    settle();
    const int worker = transport->workerThreadId();
    ASSERT_GT(worker, 0);

    const long before = xmppTransportWakeUps(worker);
    ASSERT_GE(before, 0);
    loop->runUntil([] { return false; }, std::chrono::seconds(2)); // two seconds of a connected, quiet session
    EXPECT_LE(xmppTransportWakeUps(worker) - before, 2) << "no fixed poll";

    // Woken by new work and by the socket: a message still goes out and one comes in.
    lucy.im->sendMessage(text("school_2", "still awake"));
    ASSERT_TRUE(waitFor([&] { return tom.heard->heard("received school_1: still awake"); }));
    tom.im->sendMessage(text("school_1", "so am I"));
    ASSERT_TRUE(waitFor([&] { return lucy.heard->heard("received school_2: so am I"); }));
    settle();
    EXPECT_EQ(lucy.im->loadAllMessages({"school_2", false}).front().deliveryState, ImDeliveryState::Delivered);
}

// Texts sent in a row share the server's confirmation: each of them is still told once, as delivered, in the
// order sent, and the other side gets them all in that order.
TEST_P(XmppTransportTest, TextsSentInARowAreEachConfirmedOnceAndArriveInOrder)
{
    Client lucy = signedIn("school_1");
    Client tom = signedIn("school_2");
    std::vector<std::string> ids, words;
    for (int i = 0; i < 25; ++i) {
        words.push_back("row " + std::to_string(i));
        ids.push_back(lucy.im->sendMessage(text("school_2", words.back())).messageId);
    }
    ASSERT_TRUE(waitFor([&] { return lucy.heard->sent.size() >= ids.size() && tom.heard->received.size() >= ids.size(); }))
        << lucy.heard->sent.size() << " told, " << tom.heard->received.size() << " received";
    settle();
    ASSERT_EQ(lucy.heard->sent.size(), ids.size()) << "each text told once";
    for (std::size_t i = 0; i < ids.size(); ++i) {
        EXPECT_EQ(lucy.heard->sent[i].messageId, ids[i]);
        EXPECT_EQ(lucy.heard->sent[i].deliveryState, ImDeliveryState::Delivered);
    }
    EXPECT_EQ(texts(tom.im->loadAllMessages({"school_1", false})), words);
    for (const ImMessage& kept : lucy.im->loadAllMessages({"school_2", false}))
        EXPECT_EQ(kept.deliveryState, ImDeliveryState::Delivered) << kept.text;
}

INSTANTIATE_TEST_SUITE_P(Transports, XmppTransportTest,
                         ::testing::Values(ServerKind{"Prosody", [] { return testsupport::ProsodyServer::start(); }}),
                         [](const ::testing::TestParamInfo<ServerKind>& info) { return info.param.name; });

}  // namespace xmpp_transport_test
} // namespace imcontract
