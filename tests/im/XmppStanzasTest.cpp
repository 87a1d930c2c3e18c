// A message's bodies as they travel: the fields a reader would take anyway are left out, and every body reads
// back as it was sent (local paths never travel).

#include "platform/services/im/XmppStanzas.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <strophe.h>

namespace {

using svc::ImBodyType;
using svc::ImDownloadState;
using svc::ImMessage;
using svc::ImMessageBody;
using svc::XmppStanzas;

// The tests run XmppStanzas on its own, with no connection: travel() writes a message with
// message() and reads it back with parseMessage(), so the two directions are checked against each
// other. One libstrophe context serves a whole test, and a stanza made from it has to be released
// before the destructor frees it.
class XmppStanzasTest : public ::testing::Test {
protected:
    XmppStanzasTest() : ctx_(xmpp_ctx_new(nullptr, nullptr)) {}
    ~XmppStanzasTest() override { xmpp_ctx_free(ctx_); }

    // `message` from lucy to tom, written as a stanza and read back as tom's client reads it.
    std::optional<ImMessage> travel(const ImMessage& message, std::string* wireBodies = nullptr)
    {
        xmpp_stanza_t* stanza = XmppStanzas::message(ctx_, message, "school");
        // No server handles this stanza, so the sender's full address is put in by hand, before
        // parseMessage() reads it.
        xmpp_stanza_set_from(stanza, "lucy@school/parlora");
        // The raw JSON is copied out here because the stanza is gone after the release below.
        if (wireBodies) *wireBodies = XmppStanzas::childText(stanza, "bodies", XmppStanzas::kNamespace);
        auto read = XmppStanzas::parseMessage(stanza, "school", 1000);
        xmpp_stanza_release(stanza);
        return read;
    }

    static ImMessage carrying(const ImMessageBody& body)
    {
        ImMessage message;
        message.messageId = "m1";
        message.chatter = "tom";
        message.bodies = {body};
        message.text = body.text;
        return message;
    }

private:
    xmpp_ctx_t* ctx_;
};

ImMessageBody sentPicture()
{
    // The local path is set so that the test can see it dropped, and the two states differ from
    // each other so that a mix-up between attachment and thumbnail can show.
    ImMessageBody body = ImMessageBody::pictureBody("/home/lucy/pic.jpg", {640, 480}, "image.jpg");
    body.remotePath = body.thumbnailRemotePath = "https://files.school/share/a.jpg";
    body.thumbnailSize = {160, 120};
    body.attachmentState = ImDownloadState::Downloading;
    body.thumbnailState = ImDownloadState::Failed;
    return body;
}

ImMessageBody sentVoice()
{
    ImMessageBody body = ImMessageBody::voiceBody("/home/lucy/v.amr", 7, "audio");
    body.remotePath = "https://files.school/share/v.amr";
    body.fileLength = 12345;
    return body;
}

ImMessageBody sentVideo()
{
    ImMessageBody body;
    body.type = ImBodyType::Video;
    body.remotePath = "https://files.school/share/v.mp4";
    body.fileLength = 99;
    // 0.5 and 0.25 have exact binary forms, so the sizes can be compared for equality after their
    // trip through JSON text.
    body.thumbnailSize = {0.5, 0.25};
    return body;
}

TEST_F(XmppStanzasTest, EveryKindOfBodyReadsBackAsSentWithoutItsLocalPaths)
{
    // The plain ImMessageBody{} at the end covers a body with nothing set, and the text mixes
    // ASCII with Chinese to take UTF-8 through the stanza.
    const std::vector<ImMessageBody> bodies = {ImMessageBody::textBody("hello 你好"), sentPicture(), sentVoice(),
                                               sentVideo(), ImMessageBody::locationBody("No. 5 School Road", 31.2, -121.5),
                                               ImMessageBody{}};
    for (const ImMessageBody& sent : bodies) {
        ImMessageBody expected = sent;
        expected.localPath.clear();
        expected.thumbnailLocalPath.clear();
        const auto read = travel(carrying(sent));
        ASSERT_TRUE(read) << sent.toJson().dump();
        ASSERT_EQ(read->bodies.size(), 1u);
        // Bodies are compared through toJson(), so a field that toJson() does not write would go
        // unnoticed here.
        EXPECT_EQ(read->bodies[0].toJson(), expected.toJson());
    }
}

TEST_F(XmppStanzasTest, ATextsBodyTravelsWithoutTheFieldsAReaderTakesAnyway)
{
    std::string wire;
    ASSERT_TRUE(travel(carrying(ImMessageBody::textBody("ping 1")), &wire));
    // Parsing both sides makes key order and spacing irrelevant, while one extra key on the wire
    // still fails the test.
    EXPECT_EQ(nlohmann::json::parse(wire),
              nlohmann::json::parse(R"([{"text": "ping 1"}])"));
    // A reader of the whole form takes the same body from it.
    EXPECT_EQ(ImMessageBody::fromJson(nlohmann::json::parse(wire)[0]).toJson(),
              ImMessageBody::textBody("ping 1").toJson());
}

} // namespace
