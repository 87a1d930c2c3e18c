// The mood signature editor: the limit and its counter, the emoji test, the refusals, publishing and leaving.

#include "MessagingScreenTest.h"

#include "messaging/EditSignatureViewController.h"
#include "messaging/SignatureRules.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextView.h"

namespace messagingtest {
namespace edit_signature_view_controller_test {

// Drives the signature editor as a pupil would, through typing, pasting, taps and alert buttons,
// and reads the outcome from the screen and from the requests the school server received. Each
// fixture test calls open() first, because text(), counter(), publish() and left() work on the
// `editor` it stores. A publication is followed through its stages: the local refusals, the
// request, the reply, and then whether the editor is still on top. The emoji rule is tested
// directly, without a screen, and the layout on a small screen has a fixture of its own.
class EditSignatureTest : public MessagingScreenTest {
protected:
    // The editor pushed over a plain screen, opened with `signature`.
    std::shared_ptr<EditSignatureViewController> open(const std::string& signature = SignatureRules::kPlaceholder)
    {
        // The plain screen lies underneath so that the editor has something to return to; left()
        // relies on another controller coming to the top.
        show(std::make_shared<ui::ViewController>());
        editor = std::make_shared<EditSignatureViewController>("EditSignatureViewController");
        editor->setMySigntureString(signature);
        navigation->pushViewController(editor, false);
        driver().advance(1);
        return editor;
    }
    ui::TextView& text() { return editor->signatureTextView(); }
    std::string counter() { return editor->alertStringLable().text(); }
    // An ASSERT in a helper returns from the helper alone, so after a missed tap the test still
    // runs on to its own expectations. The short advance gives an alert time to appear.
    void publish()
    {
        ASSERT_TRUE(driver().tap(editor->pulishButton()));
        driver().advance(0.1);
    }
    // No alert reads as an empty text, so runUntil conditions can poll this before the alert is
    // up.
    std::string alertMessage() { return driver().topAlert() ? driver().topAlert()->message() : ""; }
    bool left()
    {
        // A second passes first so that the transition can end; asked too early, the editor could
        // still be on top.
        driver().advance(1);
        return top() != editor.get();
    }

    // Copies the matching requests in the order the server lists them, so back() is the latest.
    std::vector<schoolserver::SchoolServer::Request> sentRequests(const std::string& action)
    {
        std::vector<schoolserver::SchoolServer::Request> found;
        for (const auto& request : server().requests())
            if (request.action == action) found.push_back(request);
        return found;
    }

    // Held here as well as by the navigation, so a test can still query the editor after it has
    // been popped.
    std::shared_ptr<EditSignatureViewController> editor;
};

TEST(SignatureRulesTest, TheEmojiTestRefusesFacesSymbolsAndKeycapsAndLetsTextThrough)
{
    struct Case {
        const char* text;
        bool emoji;
    };
    // U+2600 is refused and its near neighbour U+263B let through, so the rule does not follow
    // whole Unicode blocks. The last case is an ordinary digit 1 followed by the combining keycap
    // U+20E3.
    for (const Case& c : std::vector<Case>{{"今天很开心", false}, {"Good day!", false}, {"   ", false},
                                           {"好\xF0\x9F\x98\x80", true},  // U+1F600
                                           {"\xC2\xA9 2024", true},        // U+00A9
                                           {"\xE2\x98\x80", true},         // U+2600
                                           {"\xE2\x98\xBB", false},        // U+263B
                                           {"1\xE2\x83\xA3", true}}) {     // keycap
        SCOPED_TRACE(c.text);
        EXPECT_EQ(SignatureRules::isContainsEmoji(c.text), c.emoji);
    }
}

TEST_F(EditSignatureTest, WithoutASignatureThePlaceholderShowsInGreyAndTypingRemovesIt)
{
    open();
    EXPECT_EQ(text().text(), "请编辑你的吐槽");
    EXPECT_EQ(text().textColor, ui::Color::rgb(170, 170, 170));
    // The placeholder is on show, yet the counter has the full 47: it does not count as typed
    // text. Two letters then leave 47 - 2 = 45.
    EXPECT_EQ(counter(), "47");
    EXPECT_EQ(typing.type(text(), "Hi"), 2);
    EXPECT_EQ(text().text(), "Hi");
    EXPECT_EQ(text().textColor, ui::Color::black());
    EXPECT_EQ(counter(), "45");
    typing.backspace(text(), 2);
    // The placeholder returns when editing ends, so the field has to give up focus before the text
    // is compared.
    text().resignFirstResponder();
    EXPECT_EQ(text().text(), "请编辑你的吐槽") << "an empty text gets the placeholder back";
}

TEST_F(EditSignatureTest, The47thCharacterIsTakenThe48thAndAnOverlongPasteAreRefused)
{
    open("");
    // type() returns how many characters were taken: 46 here leaves 1, the next one leaves 0, and
    // the 48th returns 0.
    EXPECT_EQ(typing.type(text(), std::string(46, 'a')), 46);
    EXPECT_EQ(counter(), "1");
    EXPECT_EQ(typing.type(text(), "b"), 1);
    EXPECT_EQ(counter(), "0");
    EXPECT_EQ(typing.type(text(), "c"), 0);
    EXPECT_EQ(SignatureRules::length(text().text()), 47u);
    // 47 - 5 = 42 characters remain. Six more would make 48, so nothing of that paste may stay;
    // five more make exactly 47 and are taken.
    typing.backspace(text(), 5);
    EXPECT_FALSE(typing.pasteText(text(), "123456") && SignatureRules::length(text().text()) > 42)
        << "a paste beyond the limit is refused whole";
    EXPECT_EQ(SignatureRules::length(text().text()), 42u);
    EXPECT_TRUE(typing.pasteText(text(), "12345"));
    EXPECT_EQ(SignatureRules::length(text().text()), 47u);
}

TEST_F(EditSignatureTest, EmojiEmptyAndThePlaceholderAreRefusedBeforeAnyRequest)
{
    // The opening signature differs from the texts in the table, because publishing an unchanged
    // one leaves the editor without any alert.
    open("旧的吐槽");
    struct Case {
        std::string text;
        std::string message;
    };
    for (const Case& c : std::vector<Case>{{"好\xF0\x9F\x98\x80", "吐槽失败，试试纯文字？？"},
                                           {"\xC2\xA9 mine", "吐槽失败，试试纯文字？？"},
                                           {"请编辑你的吐槽", "请输入吐槽内容！"}}) {
        SCOPED_TRACE(c.text);
        text().setText(c.text);
        publish();
        EXPECT_EQ(alertMessage(), c.message);
        // The alert has to go before the next case, or alertMessage() could still read the
        // previous one.
        ASSERT_TRUE(driver().pressAlertButton(0));
        driver().advance(1);
        EXPECT_EQ(top(), editor.get());
    }
    // Counted after the loop, so one request from any of the three cases would show.
    EXPECT_EQ(sent("moodSpit"), 0u);
}

TEST_F(EditSignatureTest, AnUnchangedSignatureLeavesWithoutARequest)
{
    open("旧的吐槽");
    publish();
    EXPECT_TRUE(left());
    EXPECT_EQ(sent("moodSpit"), 0u);
}

TEST_F(EditSignatureTest, BackAfterAChangeAsksAndCancelStaysWhileConfirmLeaves)
{
    open("旧的吐槽");
    // One added character is enough to make the text differ from the opened signature, which is
    // what brings up the question on leaving.
    typing.type(text(), "!");
    ASSERT_TRUE(driver().tap("返回"));
    driver().advance(0.1);
    ASSERT_NE(driver().topAlert(), nullptr);
    EXPECT_EQ(driver().topAlert()->title(), "温馨提示");
    EXPECT_EQ(alertMessage(), "你修改的吐槽还木有保存，是否退出？");
    ASSERT_TRUE(driver().pressAlertButton(1));  // 取消
    driver().advance(1);
    EXPECT_EQ(top(), editor.get());
    ASSERT_TRUE(driver().tap("返回"));
    driver().advance(0.1);
    ASSERT_TRUE(driver().pressAlertButton(0));  // 确定
    EXPECT_TRUE(left());
    EXPECT_EQ(sent("moodSpit"), 0u);
}

TEST_F(EditSignatureTest, APublishedSignatureSaysSoAndLeaves)
{
    // The reply is set before publishing. A result of 1 means published; the next test uses 0 for
    // a refusal under the same HTTP status 200.
    server().setReply("moodSpit", {200, R"({"result": 1})"});
    open("旧的吐槽");
    typing.type(text(), "，新的");
    publish();
    ASSERT_TRUE(waitForSent("moodSpit", 1));
    // The text is the last parameter, and typing continued at the end of the old signature, so
    // both parts arrive joined.
    EXPECT_EQ(sentRequests("moodSpit").back().paras.back(), "旧的吐槽，新的");
    // Sending is not yet success: the reply still has to come back before the editor may leave.
    ASSERT_TRUE(driver().runUntil([&] { return editor->isPublished(); }));
    EXPECT_TRUE(left());
    EXPECT_NE(std::find(driver().hints().begin(), driver().hints().end(), "吐槽成功"), driver().hints().end());
}

TEST_F(EditSignatureTest, ARefusedPublicationStaysAndAFailedRequestLeavesAfterItsAlert)
{
    server().setReply("moodSpit", {200, R"({"result": 0})"});
    open("旧的吐槽");
    typing.type(text(), "!");
    publish();
    // Both failures show the same message, so only what follows the alert tells them apart: a
    // refusal by the school keeps the editor and its text, a failed request closes it. The first
    // alert is dismissed before the second attempt, so the second wait cannot match it.
    ASSERT_TRUE(driver().runUntil([&] { return alertMessage() == "吐槽失败"; }));
    ASSERT_TRUE(driver().pressAlertButton(0));
    driver().advance(1);
    EXPECT_EQ(top(), editor.get());
    EXPECT_EQ(text().text(), "旧的吐槽!");

    server().setReply("moodSpit", {500, "down"});
    publish();
    ASSERT_TRUE(driver().runUntil([&] { return alertMessage() == "吐槽失败"; }));
    ASSERT_TRUE(driver().pressAlertButton(0));
    EXPECT_TRUE(left());
}

TEST_F(EditSignatureTest, AnotherRequestFailingWhileTheEditorIsOpenIsNotItsFailure)
{
    open("旧的吐槽");
    typing.type(text(), "!");
    server().setReply("getNotepadWordMess", {500, "down"});
    // Sent past the editor through the shared request manager, whose outcomes the editor also
    // hears. The extra second after sending gives the failure time to arrive.
    RequestManager::sharedRequestManager()->getNotepadWordMess("1");
    ASSERT_TRUE(waitForSent("getNotepadWordMess", 1));
    driver().advance(1);
    EXPECT_EQ(driver().topAlert(), nullptr) << alertMessage();
    EXPECT_EQ(top(), editor.get());
}

// A 640 by 960 screen of its own, outside the messaging fixture; the request manager the editor signs up to
// goes with the test, as the fixture's does.
class EditSignatureSmallScreenTest : public ::testing::Test {
protected:
    // A destructor's body runs before the members are destroyed, so the request manager goes while
    // `env` still exists.
    ~EditSignatureSmallScreenTest() override { RequestManager::releaseInstance(); }
    testsupport::ScreenEnvironment env{{ui::Device::phone320x480()}};
};

TEST_F(EditSignatureSmallScreenTest, OnA640By960ScreenTheTextMovesUpWhileEdited)
{
    auto editor = std::make_shared<EditSignatureViewController>("EditSignatureViewController");
    env.driver().showInNavigation(editor);
    env.driver().advance(1);
    testsupport::TextInputDriver typing(env.driver());
    ASSERT_TRUE(typing.focus(editor->signatureTextView()));
    // The constraint changes as soon as the field has focus; the frame is compared only after the
    // loop has run and the layout has followed.
    EXPECT_EQ(editor->topConstraintHeight(), EditSignatureViewController::kEditingTop);
    env.driver().advance(1);
    EXPECT_EQ(editor->signatureTextView().frame().minY(), EditSignatureViewController::kEditingTop);
    editor->signatureTextView().resignFirstResponder();
    EXPECT_EQ(editor->topConstraintHeight(), EditSignatureViewController::kTop);
}

}  // namespace edit_signature_view_controller_test
} // namespace messagingtest
