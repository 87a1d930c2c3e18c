/*
 * Checks how text fields and text views take typing, deletion, paste and composition, and how
 * focus moves the keyboard. Drivers send the input; the control puts the change to its delegate as
 * a UTF-16 range with a replacement, and applies and reports it if the delegate agrees. A
 * recording delegate with a length limit serves the first field and the text view, while the
 * second field has none, so that its events do not mix in. The keyboard and pasteboard are shared
 * by the whole process and are therefore reset around the tests.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/Pasteboard.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/ViewController.h"
#include "support/TextInputDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <tuple>

namespace text_input_test {

using ui::TextRange;

// Refuses changes that would make the text longer than `limit` UTF-16 units, and records every question.
struct LimitDelegate : ui::TextFieldDelegate, ui::TextViewDelegate {
    std::size_t limit = 1000;
    std::vector<std::pair<TextRange, std::string>> asked;
    std::vector<std::string> events;
    bool allowReturn = true;

    bool allows(const std::string& text, TextRange range, const std::string& replacement)
    {
        // Recorded before the decision, so refused changes are in the list too.
        asked.emplace_back(range, replacement);
        // The length the text would have afterwards: with "abc" and a limit of 3, typing one more
        // letter gives 3 - 0 + 1 = 4 and is refused, while replacing one letter by another gives 3
        // and passes.
        return ui::utf16::length(text) - range.length + ui::utf16::length(replacement) <= limit;
    }
    bool textFieldShouldChangeCharacters(ui::TextField& f, TextRange r, const std::string& s) override
    {
        return allows(f.text(), r, s);
    }
    bool textViewShouldChangeText(ui::TextView& v, TextRange r, const std::string& s) override
    {
        // The length check stands first so that a line break is recorded before it is refused; the
        // other way round, && would skip the recording.
        return allows(v.text(), r, s) && s != "\n";
    }
    void textFieldDidBeginEditing(ui::TextField&) override { events.push_back("begin"); }
    void textFieldDidEndEditing(ui::TextField&) override { events.push_back("end"); }
    bool textFieldShouldReturn(ui::TextField&) override { events.push_back("return"); return allowReturn; }
    void textViewDidChange(ui::TextView&) override { events.push_back("change"); }
};

class TextInputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Focus and copied text would otherwise carry over from an earlier test, since neither
        // belongs to the fixture.
        ui::Keyboard::reset();
        ui::Pasteboard::general().clear();
        auto screen = std::make_shared<ui::ViewController>();
        field = ui::make<ui::TextField>(ui::Rect{20, 100, 280, 30});
        other = ui::make<ui::TextField>(ui::Rect{20, 150, 280, 30});
        textView = ui::make<ui::TextView>(ui::Rect{20, 200, 280, 80});
        for (auto& v : std::vector<std::shared_ptr<ui::View>>{field, other, textView}) screen->view().addSubview(v);
        field->setDelegate(delegate);
        textView->setDelegate(delegate);
        ui.showRoot(screen);
    }
    void TearDown() override { ui::Keyboard::reset(); }

    testsupport::UiDriver ui;
    testsupport::TextInputDriver keys{ui};
    std::shared_ptr<LimitDelegate> delegate = std::make_shared<LimitDelegate>();
    std::shared_ptr<ui::TextField> field, other;
    std::shared_ptr<ui::TextView> textView;
};

TEST_F(TextInputTest, TypingDeletionPasteAndCommitAllPassThroughTheVeto)
{
    int changed = 0;
    field->addTarget([&](ui::Control&) { ++changed; }, ui::EditingChanged);
    EXPECT_EQ(keys.type(*field, "ab"), 2);
    EXPECT_EQ(keys.backspace(*field), 1);
    EXPECT_TRUE(keys.pasteText(*field, "xyz"));
    EXPECT_TRUE(keys.compose(*field, {"n", "ni"}, "你"));
    EXPECT_EQ(field->text(), "axyz你");
    // A paste is one question. In the composition, each stage replaces the one before it: "n" goes
    // in at 4, "ni" replaces that one unit, and the final character replaces the two units of
    // "ni".
    const std::vector<std::pair<TextRange, std::string>> expected = {
        {{0, 0}, "a"}, {{1, 0}, "b"}, {{1, 1}, ""}, {{1, 0}, "xyz"}, {{4, 0}, "n"}, {{4, 1}, "ni"}, {{4, 2}, "你"}};
    EXPECT_EQ(delegate->asked, expected);
    // Two letters, one deletion, one paste and three stages of the composition make seven changes,
    // each reported once.
    EXPECT_EQ(changed, 7);
}

TEST_F(TextInputTest, AVetoChangesNothingAndCodeSetTextSkipsTheDelegate)
{
    delegate->limit = 3;
    int changed = 0;
    field->addTarget([&](ui::Control&) { ++changed; }, ui::EditingChanged);
    EXPECT_EQ(keys.type(*field, "abcd"), 3);
    EXPECT_FALSE(keys.pasteText(*field, "zz"));  // a paste is one change: refused whole
    EXPECT_EQ(field->text(), "abc");
    EXPECT_EQ(field->selectedRange(), (TextRange{3, 0}));
    EXPECT_EQ(changed, 3);
    // Taken before setText, so the comparison below shows that text set by code raises no new
    // question.
    const auto asked = delegate->asked.size();
    field->setText("a much longer text");
    EXPECT_EQ(field->text(), "a much longer text");
    EXPECT_EQ(delegate->asked.size(), asked);
    EXPECT_EQ(changed, 3);
}

TEST_F(TextInputTest, LimitsCountUtf16UnitsSoEmojiCountTwo)
{
    delegate->limit = 4;
    EXPECT_EQ(keys.type(*field, "😀😀x"), 2);  // each emoji is two units: the x would be the fifth
    EXPECT_EQ(field->textLength(), 4u);
    EXPECT_EQ(keys.backspace(*field), 1);       // deletes the whole pair
    // The range starts at 2 and is 2 long: the second emoji as a whole, not its last unit.
    EXPECT_EQ(delegate->asked.back().first, (TextRange{2, 2}));
    EXPECT_EQ(field->text(), "😀");
    // After the deletion 2 units are left, and these two characters take one unit each, which
    // fills the limit of 4 exactly.
    EXPECT_EQ(keys.type(*field, "中x"), 2);
    EXPECT_EQ(field->text(), "😀中x");
}

TEST_F(TextInputTest, RefusedCommitLeavesTheTextAsBeforeTheComposition)
{
    delegate->limit = 3;
    keys.type(*field, "ab");
    // The marked letter brings the text to 3 units, just within the limit.
    field->setMarkedText("n");
    ASSERT_TRUE(field->markedTextRange().has_value());
    EXPECT_EQ(*field->markedTextRange(), (TextRange{2, 1}));
    // Two characters in place of the marked one would make 3 - 1 + 2 = 4 units, so the commit is
    // refused. The marked letter goes as well, and the text is "ab" again.
    EXPECT_FALSE(field->commitMarkedText("你好"));
    EXPECT_EQ(field->text(), "ab");
    EXPECT_FALSE(field->markedTextRange().has_value());
}

TEST_F(TextInputTest, OneFirstResponderAtATimeAndTheKeyboardStaysUpWhenFocusMoves)
{
    std::vector<std::string> posted;
    auto& centre = fnd::NotificationCenter::defaultCenter();
    std::vector<fnd::ObserverToken> tokens;
    nlohmann::json showInfo;
    for (const char* name : {ui::notifications::kKeyboardWillShow, ui::notifications::kKeyboardDidShow,
                             ui::notifications::kKeyboardWillHide, ui::notifications::kKeyboardDidHide,
                             ui::notifications::kKeyboardWillChangeFrame}) {
        // The name is captured by value because the loop variable changes; the rest is captured by
        // reference and must outlive the observer.
        tokens.push_back(centre.addObserver(name, nullptr, [&, name](const fnd::Notification& n) {
            posted.push_back(name);
            if (n.name == ui::notifications::kKeyboardWillShow) showInfo = n.userInfo;
        }));
    }
    ASSERT_TRUE(keys.focus(*field));
    EXPECT_EQ(posted, (std::vector<std::string>{ui::notifications::kKeyboardWillChangeFrame,
                                                ui::notifications::kKeyboardWillShow}));
    // The keyboard ends at 568 - 258 = 310 and begins at 568, so it slides up by its own height.
    EXPECT_EQ(showInfo[ui::notifications::kKeyboardFrameEndKey], nlohmann::json({0, 568 - 258, 320, 258}));
    EXPECT_EQ(showInfo[ui::notifications::kKeyboardFrameBeginKey], nlohmann::json({0, 568, 320, 258}));
    EXPECT_DOUBLE_EQ(showInfo[ui::notifications::kKeyboardAnimationDurationKey].get<double>(), 0.25);
    // The "did" notification comes once the animation time has passed, so the clock must be moved
    // on before it is looked for.
    ui.advance(0.25);
    EXPECT_EQ(posted.back(), ui::notifications::kKeyboardDidShow);
    posted.clear();

    ASSERT_TRUE(keys.focus(*other));
    EXPECT_FALSE(field->isEditing());
    EXPECT_TRUE(other->isFirstResponder());
    // The second field takes over while the keyboard is up, so there is no hiding and showing in
    // between.
    EXPECT_TRUE(posted.empty());
    EXPECT_EQ(delegate->events, (std::vector<std::string>{"begin", "end"}));

    EXPECT_TRUE(ui::Keyboard::endEditing(ui.window(), false));
    EXPECT_FALSE(other->isEditing());
    ui.advance(0.25);
    EXPECT_EQ(posted, (std::vector<std::string>{ui::notifications::kKeyboardWillChangeFrame,
                                                ui::notifications::kKeyboardWillHide,
                                                ui::notifications::kKeyboardDidHide}));
    // The observers refer to local variables of this test, so they must be gone before those
    // variables are.
    for (auto& t : tokens) centre.removeObserver(t);
}

TEST_F(TextInputTest, ReturnInAFieldAsksShouldReturnAndInATextViewIsAVetoableLineBreak)
{
    int exits = 0;
    field->addTarget([&](ui::Control&) { ++exits; }, ui::EditingDidEndOnExit);
    keys.focus(*field);
    // The first Return is refused and the second allowed, so a single exit event shows that the
    // event depends on the delegate's answer.
    delegate->allowReturn = false;
    ui.pressKey({ui::KeyPress::Key::Return, {}});
    delegate->allowReturn = true;
    ui.pressKey({ui::KeyPress::Key::Return, {}});
    EXPECT_EQ(exits, 1);

    keys.type(*textView, "hi");
    ui.pressKey({ui::KeyPress::Key::Return, {}});
    EXPECT_EQ(textView->text(), "hi");
    EXPECT_EQ(delegate->asked.back(), (std::pair<TextRange, std::string>{{2, 0}, "\n"}));
    // Typing "hi" gave two changes and the refused line break added none. Only "change" is
    // counted, because the field writes its own events into the same list.
    EXPECT_EQ(std::count(delegate->events.begin(), delegate->events.end(), "change"), 2);
}

TEST_F(TextInputTest, GrowingTextViewHeightStaysBetweenOneAndFourLines)
{
    const double line = ui::FontMetrics::shared().lineHeight(textView->font);
    textView->setText("a");
    EXPECT_DOUBLE_EQ(textView->fittingHeight(1, 4), line + 16);
    textView->setText("1\n2");
    EXPECT_DOUBLE_EQ(textView->fittingHeight(1, 4), 2 * line + 16);
    // Six lines are held to four. The 16 points are added after that, as they are for one line and
    // for two.
    textView->setText("1\n2\n3\n4\n5\n6");
    EXPECT_DOUBLE_EQ(textView->fittingHeight(1, 4), 4 * line + 16);
}

TEST_F(TextInputTest, ClearButtonAndSecureEntry)
{
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    field->setText("secret");
    // Text alone is not enough in this mode; the button appears once the field is being edited.
    EXPECT_FALSE(field->isClearButtonShown());
    keys.focus(*field);
    EXPECT_TRUE(field->isClearButtonShown());
    EXPECT_TRUE(field->clear());
    EXPECT_EQ(field->text(), "");
    field->secureTextEntry = true;
    keys.type(*field, "pw中");
    // One bullet per character, whatever was typed.
    EXPECT_EQ(field->displayText(), "\u2022\u2022\u2022");
    field->setSelectedRange({0, 3});
    field->copy();
    // The pasteboard was emptied in SetUp, so having no string here means that copying the
    // selected secret wrote nothing.
    EXPECT_FALSE(ui::Pasteboard::general().string().has_value());
}

// A password typed wrong and left is given up to the next try, as on a phone: whatever the pupil's first change
// after tapping the field again, it takes the whole old text; the changes after it edit as usual.
TEST_F(TextInputTest, ASecureFieldBegunAgainGivesItsTextUpToTheFirstChange)
{
    using FirstChange = std::function<void()>;
    // Each entry holds a name, the first change after the return to the field, and the text it
    // should leave. The composition has two stages: "l" takes the whole old text and "L" then
    // replaces just the "l".
    const std::tuple<const char*, FirstChange, std::string> cases[] = {
        {"a typed character", [&] { keys.type(*field, "L"); }, "L"},
        {"Backspace", [&] { keys.backspace(*field); }, ""},
        {"a paste", [&] { keys.pasteText(*field, "Li"); }, "Li"},
        {"a composition", [&] { keys.compose(*field, {"l"}, "L"); }, "L"},
    };
    field->secureTextEntry = true;
    for (const auto& [what, change, left] : cases) {
        // Starts the numbering again for each case, so that the seven letters of "Wrong99" are
        // questions 0 to 6 and the first change after the return is question 7.
        delegate->asked.clear();
        keys.type(*field, "Wrong99");
        // Leaving the field and coming back is what arms the replacement; typing alone does not.
        ASSERT_TRUE(keys.focus(*other));
        ASSERT_TRUE(keys.focus(*field));
        EXPECT_TRUE(field->replacesTextOnNextChange()) << what;
        change();
        EXPECT_EQ(field->text(), left) << what;
        EXPECT_EQ(delegate->asked[7].first, (TextRange{0, 7})) << what << ": the delegate hears of the whole text";
        keys.type(*field, "ly");
        EXPECT_EQ(field->text(), left + "ly") << what << ": later changes edit at the caret";
        field->setText("");
    }
}

TEST_F(TextInputTest, OnlyASecureFieldWithTextBegunAgainGivesItUp)
{
    keys.type(*field, "pupil7");
    ASSERT_TRUE(keys.focus(*other));
    keys.type(*field, "x");
    EXPECT_EQ(field->text(), "pupil7x") << "a plain field keeps its text";

    field->setText("");
    field->secureTextEntry = true;
    keys.type(*field, "Kite");
    // No focus change lies between the two calls, so the second adds to the text instead of
    // replacing it.
    keys.type(*field, "2026");
    EXPECT_EQ(field->text(), "Kite2026") << "typing on within one editing keeps the text";

    ASSERT_TRUE(keys.focus(*other));
    ASSERT_TRUE(keys.focus(*field));
    // Set after the field has been begun again, so turning secure entry off must also cancel a
    // replacement that was already waiting.
    field->secureTextEntry = false; // the password shown in clear before typing on
    keys.type(*field, "!");
    EXPECT_EQ(field->text(), "Kite2026!");

    field->secureTextEntry = true;
    ASSERT_TRUE(keys.focus(*other));
    ASSERT_TRUE(keys.focus(*field));
    delegate->limit = 0; // a refused first change leaves the text, and the next one still replaces it
    // The change would replace all 9 units by one, and 9 - 9 + 1 = 1 still exceeds the limit of 0.
    EXPECT_EQ(keys.type(*field, "S"), 0);
    EXPECT_EQ(field->text(), "Kite2026!");
    delegate->limit = 1000;
    // The "S" takes the whole old text, and "e" and "a" are added after it. If the replacement
    // stayed armed, only "a" would be left.
    keys.type(*field, "Sea");
    EXPECT_EQ(field->text(), "Sea");
}

TEST_F(TextInputTest, InputModeChangeIsPosted)
{
    std::string language;
    auto token = fnd::NotificationCenter::defaultCenter().addObserver(
        ui::notifications::kTextInputModeDidChange, nullptr,
        [&](const fnd::Notification&) { language = ui::Keyboard::shared().inputModePrimaryLanguage(); });
    ui::Keyboard::shared().setInputModePrimaryLanguage("emoji");
    EXPECT_EQ(language, "emoji");
    fnd::NotificationCenter::defaultCenter().removeObserver(token);
}

TEST(Utf16Test, RangesNeverSplitASurrogatePair)
{
    // In UTF-16 units the "a" is at 0, the emoji at 1 and 2, the "b" at 3. The ranges {1, 1} and
    // {2, 1} each cover one half and both widen to {1, 2}; {5, 2} on "abc" becomes {3, 0}, an
    // insertion at the end.
    const std::tuple<std::string, TextRange, std::string, std::string> cases[] = {
        {"a😀b", {1, 1}, "", "ab"},        // half a pair widens to the whole emoji
        {"a😀b", {2, 1}, "x", "axb"},
        {"abc", {5, 2}, "d", "abcd"},      // beyond the end clamps to the end
        {"中文", {1, 1}, "国", "中国"},
    };
    for (const auto& [text, range, with, expected] : cases)
        EXPECT_EQ(ui::utf16::replace(text, range, with), expected) << text;
    EXPECT_EQ(ui::utf16::length("a😀中"), 4u);
}

TEST_F(TextInputTest, AFieldThatRefusesToEndKeepsTheFirstResponder)
{
    struct Sticky : ui::TextFieldDelegate {
        bool textFieldShouldEndEditing(ui::TextField&) override { return false; }
    };
    struct Plain : ui::View {
        // Says yes for itself, so that a refusal below has to come from the field that will not
        // let go.
        bool canBecomeFirstResponder() const override { return true; }
    };
    auto sticky = std::make_shared<Sticky>();
    field->setDelegate(sticky);
    ASSERT_TRUE(keys.focus(*field));
    EXPECT_FALSE(keys.focus(*other));
    auto plain = ui::make<Plain>();
    EXPECT_FALSE(plain->becomeFirstResponder());
    EXPECT_TRUE(field->isFirstResponder());
    // The true forces the end of editing against the delegate's answer.
    EXPECT_TRUE(ui::Keyboard::endEditing(ui.window(), true));
    EXPECT_FALSE(field->isEditing());
    // The same view that was refused before now succeeds, which shows that the field was the one
    // thing in its way.
    EXPECT_TRUE(plain->becomeFirstResponder());
}

TEST_F(TextInputTest, SideViewsAndTheClearButtonNarrowTheTextArea)
{
    field->setLeftView(ui::make<ui::View>(ui::Rect{0, 0, 30, 20}));
    field->setRightView(ui::make<ui::View>(ui::Rect{0, 0, 40, 20}));
    field->leftViewMode = ui::TextFieldViewMode::Always;
    field->rightViewMode = ui::TextFieldViewMode::UnlessEditing;
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    // The clear button needs text as well as editing, so an empty field would not give up any room
    // for it later.
    field->setText("x");
    ui.settle();
    // A side view is centred upright: (30 - 20) / 2 = 5.
    EXPECT_EQ(field->leftView()->frame(), (ui::Rect{0, 5, 30, 20}));
    // Not editing: the left view takes 30 and the right view 40, which leaves 210 of the 280
    // points.
    EXPECT_EQ(field->textRect(), (ui::Rect{30, 0, 280 - 30 - 40, 30}));
    keys.focus(*field);
    ui.settle();
    EXPECT_TRUE(field->rightView()->isHidden());
    // Editing hides the right view and shows the clear button, so 27 points go instead of 40 and
    // the text gets 223.
    EXPECT_EQ(field->textRect(), (ui::Rect{30, 0, 280 - 30 - 27, 30}));
}

}  // namespace text_input_test
