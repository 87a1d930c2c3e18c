/*
 * Feeds a table of byte strings through the repair and the validity check and holds the two to
 * each other. Text counts as valid exactly when repairing leaves it unchanged, and repaired text
 * must itself be valid.
 */
#include "platform/foundation/ValidUtf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace validutf8test {

// Each malformed sequence becomes one U+FFFD; well-formed text, whatever script, stays as it was.
TEST(ValidUtf8Test, MalformedSequencesAreReplacedAndWellFormedTextKept)
{
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string text;
        std::string repaired;
    };
    // A truncated but so far possible sequence is replaced as one unit, and a byte that cannot
    // continue it starts anew: in the gbk row C4, then E3 BA, then C3 give three marks.
    const std::vector<Case> cases = {
        {"ascii", "Unit 3", "Unit 3"},
        {"chinese and an emoji", "听力\xF0\x9F\x98\x80", "听力\xF0\x9F\x98\x80"},
        {"latin-1 bytes", "caf\xE9.mp3", "caf" + r + ".mp3"},
        {"a byte-order mark of UTF-16", "\xFF\xFE" "bad", r + r + "bad"},
        {"gbk", "\xC4\xE3\xBA\xC3", r + r + r},
        {"overlong", "\xC0\xAF", r + r},
        {"overlong of three bytes", "\xE0\x80\xAF", r + r + r},
        {"a surrogate", "\xED\xA0\x80", r + r + r},
        {"past U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"cut at the end", "ab\xE4\xB8", "ab" + r},
        {"a continuation alone", "\x80x", r + "x"},
        {"a zero byte", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const Case& entry : cases) {
        SCOPED_TRACE(entry.name);
        EXPECT_EQ(fnd::ValidUtf8::repaired(entry.text), entry.repaired);
        EXPECT_EQ(fnd::ValidUtf8::isValid(entry.text), entry.text == entry.repaired);
        EXPECT_TRUE(fnd::ValidUtf8::isValid(fnd::ValidUtf8::repaired(entry.text)));
    }
}

} // namespace validutf8test
