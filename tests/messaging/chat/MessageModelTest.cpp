// The chat message model: side, challenge, sex, delivery state and media fields of each kind of message.

#include "messaging/chat/ChallengePayload.h"
#include "messaging/chat/MessageModelManager.h"
#include "messaging/chat/ChatTestAccount.h"
#include "support/ScreenTest.h"

#include <fstream>

namespace chattest {
namespace message_model_test {

using svc::ImBodyType;
using svc::ImMessageBody;

// Checks what MessageModelManager::modelWithMessage makes of a chat message: its side, challenge
// flag, sex, delivery status and media fields. The fixture installs a signed-in client, a notice
// sender and the pupil's account name, which the models are then built against. Each test shapes a
// message with messageFrom, converts it and reads the model's fields. The challenge tests also
// call ChallengePayload directly, and the voice test looks at what the client was asked to store.
class MessageModelTest : public testsupport::ScreenTest {
protected:
    MessageModelTest()
    {
        // The member im is initialised before this body runs, so the client installed here already
        // exists.
        svc::ImClient::setShared(im);
        useNoticeSender(kSystem);
        setAccountName(kAccount);
    }
    // The shared client is static state that outlives the fixture, so it is cleared for the tests
    // that follow.
    ~MessageModelTest() override { svc::ImClient::setShared(nullptr); }

    std::shared_ptr<SignedInImClient> im = std::make_shared<SignedInImClient>();
};

// A challenge is not simply placed by who sent it. The pupil's own waiting one (-2) stands on the
// friend's side, and a refusal (3) on the pupil's side. For a finished one the receiver decides:
// toName equal to kAccount gives the pupil's side, "lucy" the friend's.
TEST_F(MessageModelTest, ChallengeSideFollowsResultAndReceiverAndOwnDeliveryStateStays)
{
    struct Case {
        const char* what;
        std::string from;
        int result;
        std::string toName;
        bool isSender;
        int status;
    };
    const std::vector<Case> cases = {
        {"own challenge waiting: friend's side, still sending", kMe, -2, "lucy", false, 1},
        {"own challenge waiting, naming the pupil: friend's side", kMe, -2, kAccount, false, 1},
        {"refused by the pupil: own side whatever the receiver", kSystem, 3, "lucy", true, 2},
        {"finished, the pupil challenged: own side", kSystem, 1, kAccount, true, 2},
        {"finished, the friend challenged: friend's side", kSystem, 0, "lucy", false, 2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto message = messageFrom(c.from, ImMessageBody::textBody("挑战"), challengeExt(c.result, "lucy", c.toName));
        // Each message is marked Sending, yet just the pupil's own rows expect status 1. The
        // notice sender's rows expect 2, so a received message does not take its status from this
        // field.
        message.deliveryState = svc::ImDeliveryState::Sending;
        const auto model = MessageModelManager::modelWithMessage(message);
        EXPECT_TRUE(model->isPK);
        EXPECT_EQ(model->isSender, c.isSender);
        EXPECT_EQ(model->status, c.status);
    }
}

TEST_F(MessageModelTest, OnlyNoticeSendersAndThePupilCarryChallenges)
{
    // Lucy is neither the pupil nor a notice sender, so her challenge ext is ignored and the
    // message stays plain text on her side.
    const auto fromLucy = MessageModelManager::modelWithMessage(messageFrom(kLucy, ImMessageBody::textBody("pk"), challengeExt(3)));
    EXPECT_FALSE(fromLucy->isPK);
    EXPECT_FALSE(fromLucy->isSender);
    EXPECT_EQ(fromLucy->content, "pk");

    // The sender and the presence of pk make it a challenge even when the payload cannot be
    // parsed. It then has no result and falls to the friend's side.
    auto broken = challengeExt(3);
    broken["pk"] = "{not json";
    const auto unparsed = MessageModelManager::modelWithMessage(messageFrom(kSystem, ImMessageBody::textBody("x"), broken));
    EXPECT_TRUE(unparsed->isPK);
    EXPECT_FALSE(unparsed->isSender);
    EXPECT_FALSE(ChallengePayload::getResultByPKDictionary(broken));
}

// An empty answer and 0 differ: a payload that parses but lacks a result reads as 0, while a pk
// that is an object instead of text, a missing pk or a null ext gives no value. resultOrZero folds
// the empty answer into 0.
TEST_F(MessageModelTest, ChallengeResultReadsNumbersAndDecimalTextAndNothingElse)
{
    EXPECT_EQ(ChallengePayload::getResultByPKDictionary(challengeExt(-2)), -2);
    EXPECT_EQ(ChallengePayload::getResultByPKDictionary({{"pk", R"({"result":"3"})"}}), 3);
    EXPECT_EQ(ChallengePayload::getResultByPKDictionary({{"pk", R"({"bookName":"x"})"}}), 0);
    EXPECT_FALSE(ChallengePayload::getResultByPKDictionary({{"pk", nlohmann::json{{"result", 3}}}}));
    EXPECT_FALSE(ChallengePayload::getResultByPKDictionary({{"pkId", "1"}}));
    EXPECT_FALSE(ChallengePayload::getResultByPKDictionary(nullptr));
    EXPECT_EQ(ChallengePayload::resultOrZero(nullptr), 0);
}

TEST_F(MessageModelTest, SexTwoAsNumberOrTextIsAGirlAndEverythingElseABoy)
{
    struct Case {
        const char* what;
        fnd::ArchiveValue sex;
        bool isBoy;
    };
    const std::vector<Case> cases = {{"number 2", fnd::ArchiveValue(2), false},   {"text 2", fnd::ArchiveValue("2"), false},
                                     {"text 1", fnd::ArchiveValue("1"), true},    {"text 0", fnd::ArchiveValue("0"), true},
                                     {"empty text", fnd::ArchiveValue(""), true}, {"missing", fnd::ArchiveValue(), true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The sex comes from the cached friend, not from the message, so the cache is rewritten
        // before each model is built.
        cacheFriend(kLucy, c.sex);
        EXPECT_EQ(MessageModelManager::modelWithMessage(messageFrom(kLucy, ImMessageBody::textBody("hi")))->isBoy, c.isBoy);
    }
    // This sender was never cached here, and an unknown friend counts as a boy.
    EXPECT_TRUE(MessageModelManager::modelWithMessage(messageFrom("parlora_1009", ImMessageBody::textBody("hi")))->isBoy);
}

TEST_F(MessageModelTest, AVoiceGetsItsPlayedMarkOnceAndAnExistingExtIsNotRewritten)
{
    const auto voice = ImMessageBody::voiceBody("/tmp/v.amr", 4, "v.amr");
    const auto first = MessageModelManager::modelWithMessage(messageFrom(kMe, voice, nullptr, "v1"));
    // Building a model has a side effect: a voice without an ext gets isPlayed false stored
    // through the client. The assertion also guards the indexing below.
    ASSERT_EQ(im->storedExts.size(), 1u);
    EXPECT_EQ(im->storedExts[0].first, "v1");
    EXPECT_EQ(im->storedExts[0].second, (nlohmann::json{{"isPlayed", false}}));
    EXPECT_FALSE(first->isPlayed);
    EXPECT_EQ(first->time, 4);
    EXPECT_EQ(first->localPath, "/tmp/v.amr");

    // The first model's own message goes in again, and the count staying at 1 shows that the mark
    // is not stored twice.
    const auto again = MessageModelManager::modelWithMessage(first->message);
    EXPECT_EQ(im->storedExts.size(), 1u);
    EXPECT_FALSE(again->isPlayed);

    // An ext without isPlayed reads as not played and is left as it is, so nothing is stored for
    // v2.
    const auto withoutMark = MessageModelManager::modelWithMessage(messageFrom(kLucy, voice, {{"other", 1}}, "v2"));
    EXPECT_FALSE(withoutMark->isPlayed);
    EXPECT_EQ(im->storedExts.size(), 1u);
    EXPECT_TRUE(MessageModelManager::modelWithMessage(messageFrom(kLucy, voice, {{"isPlayed", true}}, "v3"))->isPlayed);
}

TEST_F(MessageModelTest, OwnPicturesShowTheirThumbnailAndReceivedOnesTheirRemoteAddress)
{
    const auto thumbnail = home() / "thumb.jpg";
    // The temporary stream closes at the end of this statement, so the file is complete before a
    // model looks for it. The full picture big.jpg is just a path here.
    std::ofstream(thumbnail) << "jpeg";
    auto body = ImMessageBody::pictureBody((home() / "big.jpg").string(), {640, 480}, "image.jpg");
    body.thumbnailLocalPath = thumbnail.string();
    body.thumbnailSize = {120, 90};
    body.remotePath = "http://127.0.0.1/files/big.jpg";

    const auto sent = MessageModelManager::modelWithMessage(messageFrom(kMe, body));
    EXPECT_EQ(sent->type, 2);
    EXPECT_TRUE(sent->image);
    EXPECT_TRUE(sent->thumbnailImage);
    EXPECT_TRUE(sent->imageRemoteURL.empty());
    EXPECT_EQ(sent->thumbnailSize.width, 120);

    const auto received = MessageModelManager::modelWithMessage(messageFrom(kLucy, body));
    EXPECT_FALSE(received->image);
    EXPECT_EQ(received->imageRemoteURL, body.remotePath);

    // The path is set but no such file exists, so the model goes without a thumbnail.
    body.thumbnailLocalPath = (home() / "missing.jpg").string();
    EXPECT_FALSE(MessageModelManager::modelWithMessage(messageFrom(kLucy, body))->thumbnailImage);
}

TEST_F(MessageModelTest, TextShowsEmojiAndAnUnknownKindFillsOnlyTheCommonFields)
{
    const auto text = MessageModelManager::modelWithMessage(messageFrom(kLucy, ImMessageBody::textBody("Hi Lily [):]")));
    EXPECT_EQ(text->content, "Hi Lily 😊");
    EXPECT_EQ(text->username, kLucy);

    ImMessageBody odd = ImMessageBody::textBody("file");
    // The cast gives a kind that none of the media branches handles. The number still passes
    // through as type 9, but the text and localPath set on the body must not reach the model.
    odd.type = static_cast<ImBodyType>(9);
    odd.localPath = "/tmp/file";
    const auto model = MessageModelManager::modelWithMessage(messageFrom(kLucy, odd, nullptr, "odd"));
    EXPECT_EQ(model->type, 9);
    EXPECT_EQ(model->messageId, "odd");
    EXPECT_EQ(model->status, 2);
    EXPECT_TRUE(model->content.empty());
    EXPECT_TRUE(model->localPath.empty());
}

}  // namespace message_model_test
} // namespace chattest
