/*
 * Checks how attributed text replaces characters and finds text without regard to case. Most tests
 * start from one sample line, edit it, and then probe the text, the returned range and the colour
 * or font at single positions. Positions count UTF-16 units, so a Chinese character takes one and
 * an emoji can take two.
 */
#include "platform/ui/AttributedText.h"

#include <gtest/gtest.h>

namespace attributed_text_edit_test {

using ui::AttributedText;
using ui::Color;
using ui::TextRange;

// "得分: xx分" with the placeholder in red, as a result line shows before the score is known.
AttributedText scoreLine()
{
    // By position: 得 0, 分 1, colon 2, space 3, x 4 and 5, 分 6. The red covers 4 and 5; the bold
    // font covers 0 to 2.
    AttributedText text("得分: xx分");
    text.setColor(4, 2, Color::red());
    text.setFont(0, 3, ui::Font::boldSystem(18));
    return text;
}

TEST(AttributedTextEditTest, ReplacedCharactersKeepTheAttributesOfWhatTheyReplace)
{
    AttributedText text = scoreLine();
    const auto found = text.findIgnoringCase("XX");
    ASSERT_TRUE(found.has_value());
    EXPECT_EQ(*found, (TextRange{4, 2}));
    const TextRange band = text.replaceCharacters(*found, "A+");
    EXPECT_EQ(text.text(), "得分: A+分");
    EXPECT_EQ(band, (TextRange{4, 2}));
    EXPECT_EQ(text.colorAt(4), Color::red());
    EXPECT_EQ(text.colorAt(5), Color::red());
    EXPECT_FALSE(text.colorAt(6).has_value());
    EXPECT_TRUE(text.fontAt(0)->bold);
    EXPECT_FALSE(text.fontAt(3).has_value());

    // A longer replacement moves the attributes after it; a shorter one pulls them back.
    text.setColor(6, 1, Color::blue());
    // Two characters become three: the red run now covers 4 to 6, and the blue character moves
    // from 6 to 7.
    text.replaceCharacters({4, 2}, "100");
    EXPECT_EQ(text.text(), "得分: 100分");
    EXPECT_EQ(text.colorAt(6), Color::red());
    EXPECT_EQ(text.colorAt(7), Color::blue());
    // Three characters become one, so the blue character moves back from 7 to 5.
    text.replaceCharacters({4, 3}, "9");
    EXPECT_EQ(text.text(), "得分: 9分");
    EXPECT_EQ(text.colorAt(5), Color::blue());
    // The four runs are the bold "得分:", the plain space, the red "9" and the blue "分".
    EXPECT_EQ(text.segments().size(), 4u);
}

TEST(AttributedTextEditTest, InsertionsInheritTheCharacterBeforeAndGivenAttributesWin)
{
    struct Case {
        const char* what;
        TextRange range;
        AttributedText::Segment replacement;
        const char* expected;
        std::size_t addedLength;
        // The position whose colour is checked after the edit; no value in the colour field means
        // that position must have no colour.
        std::size_t probe;
        std::optional<Color> colour;
    };
    const Case cases[] = {
        {"insert after the red run", {6, 0}, {"!", std::nullopt, std::nullopt}, "得分: xx!分", 1, 6, Color::red()},
        {"insert at the start", {0, 0}, {"总", std::nullopt, std::nullopt}, "总得分: xx分", 1, 0, std::nullopt},
        {"given colour", {4, 2}, {"B", Color::blue(), std::nullopt}, "得分: B分", 1, 4, Color::blue()},
        {"range past the end is clamped", {6, 50}, {"", std::nullopt, std::nullopt}, "得分: xx", 0, 5, Color::red()},
    };
    for (const auto& c : cases) {
        AttributedText text = scoreLine();
        const TextRange added = text.replaceCharacters(c.range, c.replacement);
        EXPECT_EQ(text.text(), c.expected) << c.what;
        // The returned range starts where the edit did and spans the new text, not the old. For
        // {6, 50} only one character is left to remove and nothing is added, so the range is {6,
        // 0}.
        EXPECT_EQ(added, (TextRange{c.range.location, c.addedLength})) << c.what;
        EXPECT_EQ(text.colorAt(c.probe), c.colour) << c.what;
    }
    // The start font comes from the first character when inserting at 0.
    AttributedText text = scoreLine();
    // There is no character before position 0 to inherit from, so the new one takes the bold font
    // of the character it pushes to 1.
    text.replaceCharacters({0, 0}, "总");
    EXPECT_TRUE(text.fontAt(0)->bold);
}

TEST(AttributedTextEditTest, FindIgnoresCaseOfLatinGreekAndCyrillicButNotOtherScripts)
{
    struct Case {
        const char* text;
        const char* needle;
        std::size_t from;
        std::optional<TextRange> expected;
    };
    // The emoji fills 0 and 1 and the space 2, so "école" is found at 3. Searching "你好 hello 你好"
    // from 1 passes over the match at 0 and finds the one at 9. An empty needle, or a start past
    // the end, finds nothing.
    const Case cases[] = {
        {"Good MORNING, Ms Li", "morning", 0, TextRange{5, 7}},
        {"\xF0\x9F\x98\x80 ÉCOLE", "école", 0, TextRange{3, 5}},  // after a two-unit emoji
        {"ΑΒΓ and Привет", "привет", 0, TextRange{8, 6}},
        {"你好 hello 你好", "你好", 1, TextRange{9, 2}},
        {"abc", "", 0, std::nullopt},
        {"abc", "abcd", 0, std::nullopt},
        {"abc", "a", 4, std::nullopt},
        {"straße", "STRASSE", 0, std::nullopt},  // no multi-character folding
    };
    for (const auto& c : cases)
        EXPECT_EQ(AttributedText(c.text).findIgnoringCase(c.needle, c.from), c.expected) << c.text << " / " << c.needle;
}

}  // namespace attributed_text_edit_test
