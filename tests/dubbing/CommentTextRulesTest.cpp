// The text rules of the comment field and the reply bar as one table: blanks and deletions after a prefix,
// emoji by input mode, the typing limit and the cuts after leading blanks.
#include "dubbing/YCCommentTextRules.h"

#include "platform/ui/Utf16.h"

#include <gtest/gtest.h>

namespace comment_text_rules_test {

using Limits = YCCommentTextRules::Limits;

// Pairs the limits with a name, so a failure inside a loop over both inputs tells which one it
// was.
struct Field {
    const char* name;
    Limits limits;
};
const Field kFields[] = {{"panel", YCCommentTextRules::kPanel}, {"bar", YCCommentTextRules::kBar}};

// The outcome of typing `replacement` at the end of `text` (or deleting its last character when empty) after
// editing began on `text`.
bool typed(const Limits& limits, const std::string& text, const std::string& replacement, bool emojiKeyboard = false)
{
    // New rules for every call, so no case inherits the editing state of the one before.
    YCCommentTextRules rules(limits);
    rules.isZhHans = emojiKeyboard;
    rules.beginEditing(text);
    // Ranges count UTF-16 units, not bytes. "回复@李雷:" has 6 units, so typing uses the range {6, 0}
    // and deleting {5, 1}. Deleting needs a text that is not empty, since length - 1 would wrap
    // around at 0.
    const std::size_t length = ui::utf16::length(text);
    const ui::TextRange range = replacement.empty() ? ui::TextRange{length - 1, 1} : ui::TextRange{length, 0};
    return rules.shouldChange(text, range, replacement);
}

TEST(CommentTextRulesTest, ChangesAcceptedAndRefusedInBothInputs)
{
    const std::string smile = "\xF0\x9F\x98\x80";
    const std::string full(200, 'a');
    // The last two columns are the expected answers of the panel and the bar. They differ in one
    // row only, the pasted emoji, which the panel takes and the bar refuses. Leading blanks do not
    // count towards the limit: 3 blanks and 199 letters still take one more, while 200 letters
    // take none.
    const struct {
        const char* what;
        std::string text, replacement;
        bool emojiKeyboard;
        bool panel, bar;
    } cases[] = {
        {"a blank in an empty field", "", " ", false, false, false},
        {"a letter in an empty field", "", "a", false, true, true},
        {"a blank after the prefix", "回复@李雷:", " ", false, false, false},
        {"a deletion after the prefix", "回复@李雷:", "", false, false, false},
        {"a letter after the prefix", "回复@李雷:", "a", false, true, true},
        {"a deletion after that letter", "回复@李雷:a", "", false, true, true},
        {"an emoji from the emoji keyboard", "hi", smile, true, false, false},
        {"an emoji from a paste", "hi", smile, false, true, false},
        {"a letter at 200 visible characters", full, "b", false, false, false},
        {"a deletion at 200 visible characters", full, "", false, true, true},
        {"a letter at 199 after leading blanks", "   " + std::string(199, 'a'), "b", false, true, true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(typed(YCCommentTextRules::kPanel, c.text, c.replacement, c.emojiKeyboard), c.panel) << c.what;
        EXPECT_EQ(typed(YCCommentTextRules::kBar, c.text, c.replacement, c.emojiKeyboard), c.bar) << c.what;
    }
}

TEST(CommentTextRulesTest, AfterADeletionAtTheStartABlankIsRefused)
{
    for (const Field& field : kFields) {
        YCCommentTextRules rules(field.limits);
        rules.beginEditing("ab");
        // Both calls go to the same rules object, and the second is given "b", the text that the
        // first deletion leaves.
        EXPECT_TRUE(rules.shouldChange("ab", {0, 1}, "")) << field.name;
        EXPECT_FALSE(rules.shouldChange("b", {0, 0}, " ")) << field.name;
    }
}

TEST(CommentTextRulesTest, LongTextsAreCutAfterTheirLeadingBlanks)
{
    // The cut is counted from the first character that is not blank, and the bar keeps one unit
    // more than the panel. After 5 blanks that gives 5 + 200 = 205 and 5 + 201 = 206. A text of
    // blanks alone ends one unit shorter than the same number of letters, at 199 and 200.
    const struct {
        const char* what;
        std::string text;
        std::size_t panel, bar;
    } cases[] = {
        {"a paste of 300 letters", std::string(300, 'x'), 200, 201},
        {"300 letters after 5 blanks", "     " + std::string(300, 'x'), 205, 206},
        {"blanks only", std::string(300, ' '), 199, 200},
        {"a short text", "  hello", 7, 7},
    };
    for (const auto& c : cases) {
        YCCommentTextRules panel(YCCommentTextRules::kPanel), bar(YCCommentTextRules::kBar);
        EXPECT_EQ(ui::utf16::length(panel.afterChange(c.text)), c.panel) << c.what;
        EXPECT_EQ(ui::utf16::length(bar.afterChange(c.text)), c.bar) << c.what;
    }
    YCCommentTextRules panel(YCCommentTextRules::kPanel);
    // Five bytes are the two blanks and the three UTF-8 bytes of 好, so the cut neither drops nor
    // splits the first character.
    EXPECT_EQ(panel.afterChange("  好" + std::string(300, 'y')).substr(0, 5), "  好") << "a Chinese first character";
}

TEST(CommentTextRulesTest, TheSendKeyHandsOnTheTextOrNothingWhileSending)
{
    for (const Field& field : kFields) {
        YCCommentTextRules rules(field.limits);
        // An empty string and no value are different answers: blanks alone give an empty text,
        // while nullopt means the key does nothing. Text with content is handed on untrimmed, with
        // its leading blank.
        EXPECT_EQ(rules.send("  \t "), std::optional<std::string>("")) << field.name;
        EXPECT_EQ(rules.send(" hi"), std::optional<std::string>(" hi")) << field.name;
        // The one flag blocks the send key and typing alike.
        rules.editable = false;
        EXPECT_EQ(rules.send("hi"), std::nullopt) << field.name;
        EXPECT_FALSE(rules.shouldChange("hi", {2, 0}, "a")) << field.name;
    }
}

}  // namespace comment_text_rules_test
