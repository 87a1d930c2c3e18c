// The hub's profile card: the profile reply and its per-pupil cache, the school name cut, the border by sex,
// the head picture's ageing, the friends cache and the way to the signature editor.

#include "MessagingScreenTest.h"

#include "messaging/AccountDefaults.h"
#include "messaging/EditSignatureViewController.h"
#include "messaging/QMSideViewController.h"
#include "messaging/SideProfileCard.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <QBuffer>
#include <QImage>

#include <algorithm>

namespace messagingtest {
namespace side_profile_card_test {

// Checks the hub's profile card against scripted "personalMsg" and "showMyFriends" replies. Each
// time the menu appears, the hub asks for the profile and fills the card; a good reply is also
// written to the defaults of the signed-in pupil, and a failed one makes the card show what those
// defaults hold. Tests therefore set the replies before openHub(), then wait with profileShown()
// before reading other labels. The counts in this reply all differ, so a value put on the wrong
// label is noticed.
const char* const kProfile = R"({"mood": "好开心", "domainName": "阳光实验小学", "time": "120", "title": "三年级二班",
    "attention": 3, "medals": 4, "fans": 5, "awards": 6, "flowers": 7, "voices": 8, "sex": 2, "headUrl": ""})";

// A small PNG picture.
std::string pngBytes()
{
    // A really encoded picture, so that the image cache can decode what it is given; arbitrary
    // bytes would not do for a test that reads the cached image back.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    // The buffer has to be open for writing before QImage can save into it.
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

class SideProfileCardTest : public MessagingScreenTest {
protected:
    // The hub as the menu, opened: its appearance asks for the profile and the friends.
    void openHub()
    {
        hub = std::make_shared<QMSideViewController>();
        showHome(hub);
        container->presentMenu(false);
        driver().advance(1);
    }
    bool profileShown(const std::string& expectedFans)
    {
        // The fans label stands for the whole card: once it has the expected text, the reply or
        // the cache has been shown. The result is false if that does not happen in time.
        return driver().runUntil([&] { return hub->profileCard().fansLable().text() == expectedFans; });
    }
    // Refers to the card of the current hub, so it can be used only after openHub().
    SideProfileCard& card() { return hub->profileCard(); }

    std::shared_ptr<QMSideViewController> hub;
};

TEST(SideProfileCardRules, ASchoolNameOf9CharactersIsCutAfter8)
{
    // The length is counted in characters, not bytes: eight Chinese characters take 24 bytes in
    // UTF-8 and still stay whole. A ninth one is replaced by the dots, and in "Sunny Hill School"
    // the space counts as a character.
    EXPECT_EQ(SideProfileCard::shortSchoolName("一二三四五六七八"), "一二三四五六七八");
    EXPECT_EQ(SideProfileCard::shortSchoolName("一二三四五六七八九"), "一二三四五六七八...");
    EXPECT_EQ(SideProfileCard::shortSchoolName("Sunny Hill School"), "Sunny Hi...");
    EXPECT_EQ(SideProfileCard::borderColor(2), ui::Color::rgb(240, 165, 175));
    EXPECT_EQ(SideProfileCard::borderColor(1), ui::Color::rgb(73, 140, 214));
}

TEST_F(SideProfileCardTest, TheProfileReplyFillsTheCardAndItsCacheAndAFailureShowsTheCache)
{
    server().setReply("personalMsg", {200, kProfile});
    server().setReply("showMyFriends", {200, R"([{"userId": "parlora_1002", "realname": "Lucy"},
                                                  {"userId": "parlora_1003", "realname": "Tom"}])"});
    openHub();
    ASSERT_TRUE(profileShown("粉丝:5"));
    EXPECT_EQ(card().signatureButton().title(ui::Normal), "心情吐槽:好开心");
    EXPECT_EQ(card().nameLable().text(), "pupil7");
    EXPECT_EQ(card().schoolLable().text(), "阳光实验小学");
    EXPECT_EQ(card().classLable().text(), "三年级二班");
    EXPECT_EQ(card().exericeTimeLable().text(), "练习时间:120");
    EXPECT_EQ(card().attentionLable().text(), "关注:3");
    EXPECT_EQ(card().voidVoice().text(), "声音:8");
    EXPECT_EQ(card().headImageView().layer().borderColor, ui::Color::rgb(240, 165, 175));
    EXPECT_EQ(AccountDefaults::current().value("mineFans").toString(), "5");
    EXPECT_EQ(AccountDefaults::current().value("mineSex").toString(), "2");
    // The friends come with a request of their own, so a filled card does not mean that they have
    // arrived; this needs its own wait.
    ASSERT_TRUE(driver().runUntil([&] { return AccountDefaults::current().value(AccountDefaults::kFriends).isDictionary(); }));
    const auto friends = AccountDefaults::current().value(AccountDefaults::kFriends).asDictionary();
    ASSERT_EQ(friends.size(), 2u);
    // The friends are stored by user id, prefix included, which lets a name be looked up directly.
    EXPECT_EQ(friends.count("parlora_1002"), 1u);
    EXPECT_EQ(friends.count("parlora_1003"), 1u);

    server().setReply("personalMsg", {500, "down"});
    // Hiding and showing the menu makes the card ask again, this time with a failing reply.
    container->hideMenu(false);
    driver().advance(1);
    // The label still holds the text of the first reply. Emptied, it can get "粉丝:5" back only from
    // the cache.
    hub->profileCard().fansLable().setText("");
    container->presentMenu(false);
    driver().advance(1);
    ASSERT_TRUE(profileShown("粉丝:5")) << "from the cache";
    EXPECT_EQ(card().signatureButton().title(ui::Normal), "心情吐槽:好开心");
}

TEST_F(SideProfileCardTest, AFriendListAnsweredAfterTheMenuHasGoneStillNamesTheFriends)
{
    // The pupil opens "我的消息" from the menu before the school has answered: the conversation list waits for
    // these names, and the answer came to a menu that no longer listened.
    server().setReply("personalMsg", {200, kProfile});
    schoolserver::SchoolServer::Reply held{200, R"([{"userId": "parlora_1002", "realname": "Lucy"}])"};
    // The server holds this answer back until releaseStalls(), which puts the reply after the
    // closing of the menu.
    held.stall = true;
    server().setReply("showMyFriends", held);
    openHub();
    // The menu may be closed only after the request has reached the server; otherwise the test
    // could pass or fail without a request ever being under way.
    ASSERT_TRUE(driver().runUntil([&] {
        const auto asked = server().requests();
        return std::ranges::any_of(asked, [](const auto& request) { return request.action == "showMyFriends"; });
    }));
    container->hideMenu(false);
    driver().advance(1);
    server().releaseStalls();
    // The menu is hidden by now, so the stored names show that the answer is handled whether or
    // not the hub is still on screen.
    ASSERT_TRUE(driver().runUntil([&] { return AccountDefaults::current().value(AccountDefaults::kFriends).isDictionary(); }));
    EXPECT_EQ(AccountDefaults::current().value(AccountDefaults::kFriends).asDictionary().count("parlora_1002"), 1u);
}

TEST_F(SideProfileCardTest, ANewPupilOnTheDeviceSeesZerosAndThePlaceholderNotTheFirstPupilsProfile)
{
    server().setReply("personalMsg", {200, kProfile});
    openHub();
    ASSERT_TRUE(profileShown("粉丝:5"));
    // The cache goes by the signed-in pupil. This one has no stored profile, and the failing reply
    // set next leaves the card nothing but the defaults.
    signInIm("school3_77");
    server().setReply("personalMsg", {500, "down"});
    container->hideMenu(false);
    driver().advance(1);
    container->presentMenu(false);
    driver().advance(1);
    ASSERT_TRUE(profileShown("粉丝:0"));
    for (ui::Label* label : {&card().attentionLable(), &card().medalLable(), &card().certificateLable(),
                             &card().flowerLable(), &card().voidVoice(), &card().exericeTimeLable()})
        EXPECT_EQ(label->text().substr(label->text().find(':') + 1), "0") << label->text();
    EXPECT_EQ(card().signatureButton().title(ui::Normal), "心情吐槽:请编辑你的吐槽");
    EXPECT_EQ(card().schoolLable().text(), "");
    // With no sex stored the border is the same as for sex 1.
    EXPECT_EQ(card().headImageView().layer().borderColor, ui::Color::rgb(73, 140, 214));
}

TEST_F(SideProfileCardTest, TheHeadPictureCacheIsClearedWhenItsFileIsOlderThan300Seconds)
{
    const std::string url = server().baseUrl() + "/head/42.png";
    auto& cache = ui::ImageCache::shared();
    struct Case {
        double age;
        bool cleared;
    };
    // The limit itself still counts as fresh: at 300 seconds the cache is kept, at 301 it is
    // cleared.
    for (const Case& c : {Case{300, false}, Case{301, true}}) {
        SCOPED_TRACE(c.age);
        // A second picture as witness: it has nothing to do with the profile, so its absence shows
        // that the whole cache was cleared and not just the head picture.
        const std::string other = server().baseUrl() + "/other.png";
        ASSERT_TRUE(cache.store(other, pngBytes()));
        ASSERT_TRUE(cache.store(url, pngBytes()));
        // Moves the driver's clock on after storing, which gives the head picture's file its age
        // without any real waiting.
        driver().advance(c.age);
        nlohmann::json profile = nlohmann::json::parse(kProfile);
        profile["headUrl"] = url;
        SideProfileCard card(250);
        card.showProfile(profile);
        EXPECT_EQ(!cache.cachedImage(other).has_value(), c.cleared);
        // Both the disk and the memory cache are emptied, so that the next case starts with newly
        // stored files.
        cache.clearDisk();
        cache.clearMemory();
    }
}

TEST_F(SideProfileCardTest, TheSignatureOpensTheEditorWithTheMoodAloneOrThePlaceholder)
{
    server().setReply("personalMsg", {200, kProfile});
    openHub();
    ASSERT_TRUE(profileShown("粉丝:5"));
    ASSERT_TRUE(driver().tap(card().signatureButton()));
    driver().advance(1);
    auto* editor = dynamic_cast<EditSignatureViewController*>(navigation->topViewController());
    ASSERT_NE(editor, nullptr);
    // The button's title reads "心情吐槽:好开心"; the editor must get the mood without the label in
    // front.
    EXPECT_EQ(editor->mySigntureString(), "好开心");
    EXPECT_EQ(editor->signatureTextView().text(), "好开心");
    EXPECT_EQ(editor->layoutName(), "EditSignatureViewController");
    navigation->popViewController(false);
    driver().advance(1);
    card().setSignatureButtonTitle("");
    // The action is called directly after the title was emptied, so the editor opens without a
    // stored mood and falls back to the placeholder.
    hub->changeSignatureAction();
    driver().advance(1);
    editor = dynamic_cast<EditSignatureViewController*>(navigation->topViewController());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->mySigntureString(), "请编辑你的吐槽");
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

}  // namespace side_profile_card_test
} // namespace messagingtest
