// The sending helper over the IM service on the in-process server: one body per message, texts with their
// emoji as codes, pictures as JPEG files of our own name at quality 0.6 shown as "image.jpg", voices as
// recorded, and the per-account user defaults of the messaging screens.

#include "messaging/AccountDefaults.h"
#include "messaging/ChatSendHelper.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/foundation/VirtualClock.h"
#include "platform/services/ImService.h"
#include "platform/ui/ImageCodec.h"
#include "support/FileBytes.h"
#include "support/TempDir.h"
#include "support/im/InProcessImServer.h"
#include "support/im/RecordingImListener.h"
#include "support/im/StoreWrites.h"

#include <gtest/gtest.h>

namespace chat_send_helper_test {

// Writes "JPEG <quality> <width>x<height>" so a test can read what it was asked for.
class LabelCodec : public ui::ImageCodec {
public:
    std::string encodeJpeg(const ui::Bitmap& bitmap, double quality) const override
    {
        // std::to_string(0.6) gives "0.600000", and its first three characters are "0.6", so a 4
        // by 3 bitmap at that quality becomes "JPEG 0.6 4x3".
        return "JPEG " + std::to_string(quality).substr(0, 3) + " " + std::to_string(bitmap.width) + "x" +
               std::to_string(bitmap.height);
    }
};

// Two signed-in users share one in-process server: lucy, as school_1, is the shared client and so
// the sender, while tom, as school_2, has the recording listener. Time comes from a virtual clock,
// so deliveries advance only when a test runs the loop.
class ChatSendHelperTest : public ::testing::Test {
protected:
    ChatSendHelperTest()
    {
        // Home folder and main loop are process-wide and are set before the first sign-in, which
        // already runs the loop.
        fnd::StorageFolders::setHomeRoot(home.path());
        fnd::RunLoop::setMain(loop);
        server->addAccount("school_1", "pw-1");
        server->addAccount("school_2", "pw-2");
        tom->addListener(heard);
        signIn(tom, "school_2", "pw-2");
        svc::ImClient::setShared(lucy);
        signIn(lucy, "school_1", "pw-1");
    }
    ~ChatSendHelperTest() override
    {
        // Takes back the process-wide settings while the members still exist, so no global refers
        // to this test's client, codec or loop afterwards. Uninstalling the codec also matters to
        // the picture test, which expects to start without one.
        svc::ImClient::setShared(nullptr);
        ui::ImageCodec::install(nullptr);
        fnd::RunLoop::setMain(nullptr);
        fnd::StorageFolders::setHomeRoot({});
    }
    // Being a void function, this may use ASSERT_TRUE, which a constructor may not. A failure
    // leaves only this function; the constructor carries on.
    void signIn(const std::shared_ptr<svc::ImService>& im, const std::string& user, const std::string& password)
    {
        im->login(user, password, nullptr);
        settle();
        ASSERT_TRUE(im->isLoggedIn());
    }
    void settle() { testsupport::settleLoop(*loop, 1000); }

    TempDir home;
    std::shared_ptr<fnd::RunLoop> loop = std::make_shared<fnd::RunLoop>(std::make_shared<fnd::VirtualClock>());
    // Declared before both clients, because their initializers ask it for a transport.
    std::shared_ptr<testsupport::InProcessImServer> server = testsupport::InProcessImServer::make();
    std::shared_ptr<svc::ImService> lucy = svc::ImService::make(server->makeTransport());
    std::shared_ptr<svc::ImService> tom = svc::ImService::make(server->makeTransport());
    std::shared_ptr<testsupport::RecordingImListener> heard = std::make_shared<testsupport::RecordingImListener>();
};

TEST_F(ChatSendHelperTest, ATextTravelsWithItsEmojiAsCodesInOneBody)
{
    // The first two emoji have codes, U+1F339 as [(F)] and U+1F44D as [(D)]; U+1F600 has none and
    // travels as it is. The returned message is still Sending because the loop has not run since
    // the call.
    const svc::ImMessage sent =
        ChatSendHelper::sendTextMessageWithString("good\U0001F339\U0001F44D\U0001F600", "school_2", false, false, nullptr);
    EXPECT_EQ(sent.deliveryState, svc::ImDeliveryState::Sending);
    EXPECT_EQ(sent.from, "school_1");
    ASSERT_EQ(sent.bodies.size(), 1u);
    EXPECT_EQ(sent.bodies[0].text, "good[(F)][(D)]\U0001F600");
    EXPECT_TRUE(sent.ext.is_null());
    settle();
    ASSERT_EQ(heard->received.size(), 1u);
    // The receiver gets the codes too: this layer does not turn them back into emoji.
    EXPECT_EQ(heard->received[0].text, "good[(F)][(D)]\U0001F600");

    ChatSendHelper::sendTextMessageWithString("with ext", "school_2", false, false, {{"pkId", "5"}});
    settle();
    EXPECT_EQ(heard->received.back().ext, (nlohmann::json{{"pkId", "5"}}));
}

TEST_F(ChatSendHelperTest, APictureIsAJpegOfOurNameAtQualitySixTenthsShownAsImageJpg)
{
    // 4 wide, 3 high and 4 bytes per pixel make 48 zero bytes.
    const ui::Bitmap picture{4, 3, std::vector<std::uint8_t>(4 * 3 * 4, 0)};
    // Sent before a codec is installed, so it fails at once. The single message tom has at the end
    // shows that this one never reached him.
    const svc::ImMessage refused = ChatSendHelper::sendImageMessageWithImage(picture, "school_2", false, false, nullptr);
    EXPECT_EQ(refused.deliveryState, svc::ImDeliveryState::Failed) << "nothing encodes without a codec";

    ui::ImageCodec::install(std::make_shared<LabelCodec>());
    const svc::ImMessage sent = ChatSendHelper::sendImageMessageWithImage(picture, "school_2", false, false, nullptr);
    ASSERT_EQ(sent.bodies.size(), 1u);
    const svc::ImMessageBody& body = sent.bodies[0];
    EXPECT_EQ(body.type, svc::ImBodyType::Picture);
    EXPECT_EQ(body.displayName, "image.jpg");
    EXPECT_EQ(body.size.width, 4);
    // Reading the stored file back shows what the codec was asked for: quality 0.6 and the
    // unchanged size.
    EXPECT_EQ(testsupport::readFile(body.localPath), "JPEG 0.6 4x3");
    // The file lies in a cache folder named after the sending user, and its name on disk differs
    // from the display name the receiver sees.
    const std::filesystem::path file(body.localPath);
    EXPECT_EQ(file.parent_path(), fnd::StorageFolders::caches() / "IM" / "school_1");
    EXPECT_NE(file.filename(), "image.jpg");
    // Moves the virtual clock three seconds, without real waiting, before the delivery is checked.
    loop->advance(fnd::seconds(3));
    settle();
    ASSERT_EQ(heard->received.size(), 1u);
    EXPECT_EQ(heard->received[0].firstBody().displayName, "image.jpg");
}

TEST_F(ChatSendHelperTest, AVoiceGoesAsItsOneBody)
{
    // The file exists before the voice body is built from its path. The duration of 4 is given by
    // the caller and must arrive unchanged.
    const auto file = home.path() / "v.amr";
    testsupport::writeFile(file, "#!AMR\n");
    const svc::ImMessage sent =
        ChatSendHelper::sendVoice(svc::ImMessageBody::voiceBody(file.string(), 4, "audio"), "school_2", false, false, nullptr);
    ASSERT_EQ(sent.bodies.size(), 1u);
    EXPECT_EQ(sent.bodies[0].type, svc::ImBodyType::Voice);
    EXPECT_EQ(sent.bodies[0].duration, 4);
    loop->advance(fnd::seconds(3));
    settle();
    ASSERT_EQ(heard->received.size(), 1u);
    EXPECT_EQ(heard->received[0].firstBody().duration, 4);
}

TEST_F(ChatSendHelperTest, AccountDefaultsKeepTheirNamesButBelongToOneImUser)
{
    // current() belongs to the signed-in user, school_1, as the key checked below shows.
    AccountDefaults lucyDefaults = AccountDefaults::current();
    lucyDefaults.setValue(AccountDefaults::kMineHeadUrl, fnd::ArchiveValue("http://head/lucy.png"));
    lucyDefaults.addSentRequest("school_2");
    EXPECT_EQ(lucyDefaults.sendDictionaryKey(), "school_1SendDictionary");
    // A new object for the same user finds the values, so they live in the store under the user's
    // name and not in the object that wrote them.
    EXPECT_TRUE(AccountDefaults("school_1").hasSentRequest("school_2"));
    EXPECT_EQ(AccountDefaults("school_1").value("mineHeadUrl").toString(), "http://head/lucy.png");

    AccountDefaults other("school_2");
    EXPECT_TRUE(other.value("mineHeadUrl").isNil()) << "another pupil sees none of it";
    EXPECT_FALSE(other.hasSentRequest("school_2"));

    lucyDefaults.removeSentRequest("school_2");
    EXPECT_FALSE(AccountDefaults("school_1").hasSentRequest("school_2"));
    // With an empty user name a write leaves nothing behind, and reading gives nil.
    AccountDefaults nobody("");
    nobody.setValue("mineMood", fnd::ArchiveValue("x"));
    EXPECT_TRUE(nobody.value("mineMood").isNil());
}

}  // namespace chat_send_helper_test
