// The feedback screen: the phone and text rules, the three submit checks, request 41, the overlay, the unsent
// inputs per user and the keyboard shift.
#include "AccountScreenTest.h"

#include "core/request/RequestType.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TextView.h"
#include "shell/FeedbackViewController.h"
#include "support/HostScreenRendering.h"

#include <QImage>

namespace accounttest {
namespace feedback_view_controller_test {

// Drives the feedback screen by hand on the driver's clock, against a fake server whose answer is
// success unless a test sets another. A test calls `show` first, since `fill` and `submit` work on
// the screen it pushes; `leave` goes back and drops that screen, so the next `show` builds a new
// one from what was stored. Replies arrive on their own time and are awaited with `waitFor`, while
// the overlay's seconds and the keyboard's movement pass only through `advance`. The signed-in
// user is shared state, and the stored inputs are keyed by it.
class FeedbackScreenTest : public AccountScreenTest {
protected:
    FeedbackScreenTest() { server().setReply("getFeedbackOfPatriarch", {200, "{'result':1}"}); }
    void show()
    {
        below = std::make_shared<ui::ViewController>();
        navigation = driver().showInNavigation(below);
        screen = std::make_shared<FeedbackViewController>();
        navigation->pushViewController(screen, false);
        driver().settle();
    }
    // Going back needs the plain controller underneath. The second lets the pop finish, and the
    // reset gives up the test's own hold on the screen.
    void leave()
    {
        screen->navigationItem().leftBarButtonItem()->trigger();
        driver().advance(1);
        screen.reset();
    }
    void submit()
    {
        // A fatal assertion in a helper leaves only the helper: the calling test goes on and fails
        // at its next check.
        ASSERT_TRUE(driver().tap(screen->submitBtn()));
    }
    void fill(const std::string& phone, const std::string& text)
    {
        // The texts are set directly instead of being typed through `keys`, so a test can enter
        // values regardless of the typing rules, such as a phone number with a bad prefix.
        screen->textFild().setText(phone);
        screen->textView().setText(text);
    }

    std::shared_ptr<ui::ViewController> below;
    std::shared_ptr<ui::NavigationController> navigation;
    std::shared_ptr<FeedbackViewController> screen;
};

TEST_F(FeedbackScreenTest, PhoneNumbersAreValidWith11DigitsAndAKnownPrefix)
{
    // Each refused number breaks one rule: an unknown prefix 128 at the right length, ten digits,
    // eleven characters of which the last is a letter, and twelve digits.
    const std::pair<const char*, bool> cases[] = {{"13812345678", true}, {"15812345678", true}, {"18812345678", true},
                                                  {"12812345678", false}, {"1381234567", false}, {"1381234567a", false},
                                                  {"138123456789", false}};
    for (const auto& [phone, valid] : cases) EXPECT_EQ(FeedbackViewController::isValidPhone(phone), valid) << phone;
}

TEST_F(FeedbackScreenTest, ThePhoneFieldTakesDigitsUpToElevenAndTellsOtherwise)
{
    show();
    ui::TextField& field = screen->textFild();
    keys.focus(field);
    type(field, "1381234567");
    EXPECT_EQ(field.text(), "1381234567");
    // This paste breaks two rules, with a space in it and 10 + 8 = 18 characters in all. The
    // digits message is the one expected, and the field keeps its ten digits.
    EXPECT_FALSE(keys.pasteText(field, "138 1234"));
    EXPECT_TRUE(alertShows("请输入数字"));
    closeAlerts();
    // With ten digits present the 8 becomes the eleventh and the 9 is refused, which raises the
    // alert.
    type(field, "89");
    EXPECT_EQ(field.text(), "13812345678") << "the first eleven stay";
    EXPECT_TRUE(alertShows("您的输入超过最大数"));
}

TEST_F(FeedbackScreenTest, TheTextStopsAtThreeHundredAndReturnEndsEditing)
{
    show();
    ui::TextView& text = screen->textView();
    keys.focus(text);
    EXPECT_EQ(screen->label().text(), FeedbackViewController::kHint);
    type(text, "a");
    EXPECT_EQ(screen->label().text(), "") << "typing clears the hint";
    text.setText(std::string(299, 'x'));
    // The caret goes to the end so that the two keys extend the text from 299: y makes 300 and z
    // is refused, hence one accepted key.
    text.setSelectedRange({299, 0});
    EXPECT_EQ(type(text, "yz"), 1) << "one more at 299, none at 300";
    EXPECT_EQ(text.text().size(), 300u);
    // The text already holds 300, yet a paste at position 10 is expected to go in and give 310.
    // The limit is therefore no cap on the total length.
    text.setSelectedRange({10, 0});
    EXPECT_TRUE(keys.pasteText(text, "0123456789")) << "a paste before 300 goes in whole";
    EXPECT_EQ(text.text().size(), 310u);
    EXPECT_TRUE(text.isEditing());
    text.insertText("\n");
    EXPECT_FALSE(text.isEditing());
    EXPECT_EQ(text.text().size(), 310u) << "return is not inserted";
}

TEST_F(FeedbackScreenTest, SubmittingChecksThePhoneThenTheText)
{
    show();
    struct Case {
        std::string phone, text, message;
    };
    // Each case has a single fault, so its message can come from one check only. Spaces and tabs
    // alone count as no text.
    for (const Case& c : {Case{"", "hello", "手机号不能为空"}, Case{"12812345678", "hello", "输入的手机号不合法"},
                          Case{"13812345678", "  \t ", "请输入反馈内容"}}) {
        fill(c.phone, c.text);
        submit();
        EXPECT_TRUE(alertShows(c.message)) << c.message;
        closeAlerts();
    }
    // Stripping the spaces still leaves the newline, so this text passes the check that refused
    // the third case.
    fill("13812345678", " \n ");
    submit();
    // The count runs over the whole test, so exactly one request also means that the three refused
    // submits sent none.
    ASSERT_TRUE(waitFor([&] { return requestsFor("getFeedbackOfPatriarch").size() == 1; }))
        << "a newline is not trimmed";
    const auto sent = requestsFor("getFeedbackOfPatriarch");
    // The spaces around the newline are sent as well: trimming serves the check and does not alter
    // the text.
    EXPECT_EQ(sent[0].paras.at(3), " \n ");
    EXPECT_EQ(sent[0].paras.at(4), "13812345678");
}

TEST_F(FeedbackScreenTest, SuccessShowsTheOverlayClearsTheInputsAndClosesAfterThreeSeconds)
{
    show();
    fill("13812345678", "很好用");
    submit();
    ASSERT_TRUE(waitFor([&] { return screen->finishView() != nullptr; }));
    EXPECT_NE(driver().findByText("反馈成功，感谢您的支持"), nullptr);
    EXPECT_EQ(screen->textFild().text(), "");
    EXPECT_EQ(screen->textView().text(), "");
    EXPECT_EQ(screen->label().text(), FeedbackViewController::kHint);
    // The streamed `front()` is evaluated only when the expectation fails, which is when the list
    // has an element.
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
    // 2.9 and then 3.1 seconds after the overlay came up enclose the three-second limit from both
    // sides.
    driver().advance(2.9);
    EXPECT_NE(screen->finishView(), nullptr);
    driver().advance(0.2);
    EXPECT_EQ(screen->finishView(), nullptr);
    EXPECT_EQ(screen->cover(), nullptr);
}

TEST_F(FeedbackScreenTest, AZeroResultIsAnErrorThatKeepsTheTextsAndATapClosesIt)
{
    // The status stays 200, so the error can come only from the result in the body.
    server().setReply("getFeedbackOfPatriarch", {200, "{'result':0}"});
    show();
    fill("13812345678", "再试一次");
    submit();
    ASSERT_TRUE(waitFor([&] { return screen->finishView() != nullptr; }));
    EXPECT_NE(driver().findByText("反馈提交失败，请稍后再试！"), nullptr);
    EXPECT_EQ(screen->textView().text(), "再试一次");
    ASSERT_TRUE(driver().tap(*screen->cover()));
    EXPECT_EQ(screen->finishView(), nullptr);
}

TEST_F(FeedbackScreenTest, ASecondReplysOverlayReplacesTheFirst)
{
    show();
    // Both replies are handed straight to the screen, without the server, so the time between them
    // is exactly the two seconds advanced.
    screen->requestTypeDidFinish(kRequestTypeGetFeedbackOfPatriarch, nlohmann::json{{"result", 1}}, {});
    driver().advance(2);
    screen->requestTypeDidFailWithError(kRequestTypeGetFeedbackOfPatriarch, nullptr, {});
    int overlays = 0;
    // `finishView()` gives one view at most, so a leftover overlay shows up only by counting the
    // subviews of that name.
    for (const auto& view : screen->view().subviews()) overlays += view->name() == "finishView";
    EXPECT_EQ(overlays, 1);
    EXPECT_NE(driver().findByText("反馈提交失败，请稍后再试！"), nullptr);
    EXPECT_EQ(driver().findByText("反馈成功，感谢您的支持"), nullptr);
    // Counted from the first reply this is 2 + 1.5 = 3.5 seconds, past the first overlay's end at
    // 3. The next step reaches 5.1, past the second's end at 5.
    driver().advance(1.5);
    EXPECT_NE(screen->finishView(), nullptr) << "the second overlay keeps its own three seconds";
    driver().advance(1.6);
    EXPECT_EQ(screen->finishView(), nullptr);
}

TEST_F(FeedbackScreenTest, UnsentInputsSurviveLeavingAndEachUserKeepsTheirOwn)
{
    show();
    fill("13812345678", "草稿");
    leave();
    show();
    EXPECT_EQ(screen->textFild().text(), "13812345678");
    EXPECT_EQ(screen->textView().text(), "草稿");
    EXPECT_EQ(screen->label().text(), "");
    leave();

    // The user changes while no feedback screen is open, so each input is stored under the user
    // who entered it.
    DataSource::sharedDataSource()->appInfo()->userId = 2002;
    show();
    EXPECT_EQ(screen->textFild().text(), "") << "another user never sees the first one's input";
    fill("15812345678", "第二位");
    leave();
    // A restart reads the stored defaults again.
    fnd::UserDefaults reread(fnd::UserDefaults::standard()->file());
    const fnd::ArchiveDictionary stored = reread.value("feedback").asDictionary();
    EXPECT_EQ(stored.at("1001").toString(), "草稿");
    EXPECT_EQ(stored.at("2002").toString(), "第二位");

    DataSource::sharedDataSource()->appInfo()->userId = 1001;
    show();
    EXPECT_EQ(screen->textView().text(), "草稿");
    submit();
    ASSERT_TRUE(waitFor([&] { return screen->finishView() != nullptr; }));
    const fnd::ArchiveDictionary drafts = fnd::UserDefaults::standard()->value("feedback").asDictionary();
    EXPECT_EQ(drafts.at("1001").toString(), "") << "a success clears the current user's input";
    EXPECT_EQ(drafts.at("2002").toString(), "第二位");
}

TEST_F(FeedbackScreenTest, TheKeyboardLiftsTheViewAndTapsLandOnTheMovedView)
{
    show();
    ASSERT_TRUE(driver().tap(screen->textView()));
    driver().advance(1);
    // A negative y moves the view up, by 150 less than the keyboard's height.
    EXPECT_EQ(screen->view().transform(), ui::AffineTransform::translation(0, -(ui::Keyboard::kHeight - 150)));
    ASSERT_NE(screen->navigationItem().rightBarButtonItem(), nullptr);
    EXPECT_TRUE(screen->navigationItem().rightBarButtonItem()->isEnabled());
    fill("13812345678", "抬起来了");
    // The tap goes to where the button now appears, so it arrives only if touches are mapped
    // through the view's transform.
    submit();
    ASSERT_TRUE(waitFor([&] { return requestsFor("getFeedbackOfPatriarch").size() == 1; }))
        << "the moved button takes the tap";
    // Submitting also ends the editing: once the keyboard is gone the view is back in place and
    // the bar button is disabled again.
    driver().advance(1);
    EXPECT_EQ(screen->view().transform(), ui::AffineTransform::identity());
    EXPECT_FALSE(screen->navigationItem().rightBarButtonItem()->isEnabled());
}

TEST_F(FeedbackScreenTest, TheHostPaintsTheFeedback)
{
    show();
    screen->textFild().setText("13812345678");
    keys.focus(screen->textView());
    type(screen->textView(), "界面截图");
    driver().advance(1);
    TempDir folder("parlora-feedback");
    const auto file = folder.path() / "feedback.png";
    ASSERT_TRUE(testsupport::saveScreenPng(file, 2));
    // Loading the file again shows that it holds a picture that decodes, beyond merely existing.
    EXPECT_FALSE(QImage(QString::fromStdString(file.string())).isNull());
    EXPECT_TRUE(missingPictures().empty()) << missingPictures().front();
}

}  // namespace feedback_view_controller_test
} // namespace accounttest
