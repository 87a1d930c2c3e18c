/*
 * Runs the character filter, the two emoji tests and the word splitter over UTF-8 text, with emoji
 * and malformed bytes written as escapes.
 */
#include "core/EmojiText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace emoji_text_test {

TEST(EmojiTextTest, DisableEmojiKeepsTheAllowedSet)
{
    // The space before the emoji stays: only the bytes F0 9F 98 80 vanish, so "ok " and "!" close
    // up to "ok !".
    EXPECT_EQ(EmojiText::disable_emoji("你好，世界。～《书》ok \xF0\x9F\x98\x80!"), "你好，世界。～《书》ok !");
    EXPECT_EQ(EmojiText::disable_emoji("a\u2026b"), "ab") << "the ellipsis goes";
    EXPECT_EQ(EmojiText::disable_emoji("a\tb"), "ab");
    EXPECT_EQ(EmojiText::disable_emoji("a\r\nb"), "a\r\nb");
    EXPECT_EQ(EmojiText::disable_emoji("a\xFF\x80z"), "az") << "malformed bytes go";
}

TEST(EmojiTextTest, EmojiTestsWorkOnComposedCharacters)
{
    struct Case {
        const char* text;
        bool contains, strict;
    };
    // U+263B is where the two functions part: stringContainsEmoji reports it and isContainsEmoji
    // does not. U+263A counts alone, but not once U+FE0F follows it.
    const Case cases[] = {
        {"\xF0\x9F\x98\x80", true, true},  // U+1F600
        {"1\u20E3", true, true},           // keycap
        {"\u00A9", true, true},            {"\u2B50", true, true},
        {"中文", false, false},            {"\u263B", false, true},
        {"\u263A\uFE0F", false, false},    {"\u263A", true, true},
        {"abc\u263A", true, true},         {"", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(EmojiText::isContainsEmoji(c.text), c.contains) << c.text;
        EXPECT_EQ(EmojiText::stringContainsEmoji(c.text), c.strict) << c.text;
    }
}

TEST(EmojiTextTest, GetWordsSplitsByCodePointAndAlwaysAdvances)
{
    const auto words = EmojiText::getWordsWithString("a中\xF0\x9F\x98\x80");
    ASSERT_EQ(words.size(), 3u);
    EXPECT_EQ(words[0].size(), 1u);
    EXPECT_EQ(words[1].size(), 3u);
    EXPECT_EQ(words[2].size(), 4u);
    EXPECT_TRUE(EmojiText::getWordsWithString("").empty());
    EXPECT_EQ(EmojiText::getWordsWithString("e\u0301").size(), 2u) << "a combining mark is its own element";
    // The literal is in two pieces because a hex escape takes in every hex digit after it, so
    // "\x80a" would read as one escape.
    EXPECT_EQ(EmojiText::getWordsWithString("\x80\x80" "a").size(), 3u) << "stray continuation bytes";
    // E4 announces three bytes and two are present; both end up in a single last element.
    EXPECT_EQ(EmojiText::getWordsWithString("\xE4\xB8").size(), 1u) << "a cut character ends the text";
}

} // namespace emoji_text_test
