#include "practice/SpainModify.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace spain_modify_test {

using practice::spain_modify;
using practice::spain_modify_equal;

TEST(SpainModifyTest, SyllablesTakeTheSentencesCapitalsAndAccents)
{
    struct Case {
        const char* pattern;
        const char* text;
        std::size_t start;  // UTF-16 units
        std::optional<std::string> expected;
    };
    const Case cases[] = {
        // Accented vowels and ñ, small and capital.
        {"nino", "El niño", 3, "niño"},
        {"aeiou", "áéíóú", 0, "áéíóú"},
        {"aeiou", "ÁÉÍÓÚ", 0, "ÁÉÍÓÚ"},
        {"ano", "AÑO", 0, "AÑO"},
        {"hello", "Hello", 0, "Hello"},
        // Blanks and inverted marks before the first match are left out of the output.
        {"hola", "¡Hola!", 0, "Hola"},
        {"que", "¿Qué?", 0, "Qué"},
        {"hi", "   Hi", 0, "Hi"},
        {"como", " ¿ ¡Cómo", 0, "Cómo"},
        // Byte for byte equal: nothing to report.
        {"hello", "hello world", 0, std::nullopt},
        {"ello", "hello", 1, std::nullopt},
        // A blank or mark after a match, the text ending first, another letter.
        {"ab", "A b", 0, std::nullopt},
        {"ab", "A¿b", 0, std::nullopt},
        {"hello", "Hel", 0, std::nullopt},
        {"cat", "Dog", 0, std::nullopt},
        {"b", "á", 0, std::nullopt},
        // A three-byte "’" before the match counts one character: the position stays exact.
        {"nino", "Don’t cry, Niño", 11, "Niño"},
        {"tom", "It’s Tom’s", 5, "Tom"},
        // A character beyond the basic plane counts two units.
        {"ana", "😀 Ana", 3, "Ana"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spain_modify(c.pattern, c.text, c.start), c.expected) << c.pattern << " in " << c.text;
}

TEST(SpainModifyTest, ComparisonCodesInTheirOrder)
{
    struct Case {
        const char* pattern;
        const char* text;
        int code;
    };
    const Case cases[] = {
        {"", "a", practice::kSpainPatternEnded}, {"", "", practice::kSpainPatternEnded},
        {"a", "", practice::kSpainTextEnded},    {" ", " ", practice::kSpainEqual},
        {"a", "a", practice::kSpainEqual},       {"a", "A", practice::kSpainLetterCase},
        {"a", " ", practice::kSpainTextBlank},   {"a", "¡", practice::kSpainInvertedMark},
        {"a", "¿", practice::kSpainInvertedMark}, {"n", "Ñ", practice::kSpainAccented},
        {"u", "ú", practice::kSpainAccented},    {"a", "é", practice::kSpainOther},
        {"a", "b", practice::kSpainOther},       {"1", "!", practice::kSpainOther},
        {"a", "\xC3", practice::kSpainOther},
    };
    for (const Case& c : cases)
        EXPECT_EQ(spain_modify_equal(reinterpret_cast<const unsigned char*>(c.pattern),
                                     reinterpret_cast<const unsigned char*>(c.text)),
                  c.code)
            << "'" << c.pattern << "' against '" << c.text << "'";
}

TEST(SpainModifyTest, UnitPositionsNeverFallInsideACharacter)
{
    const std::string text = "a’😀b";  // 1 + 3 + 4 + 1 bytes; 1 + 1 + 2 + 1 units
    EXPECT_EQ(practice::utf8OffsetOfUnits(text, 0), 0u);
    EXPECT_EQ(practice::utf8OffsetOfUnits(text, 1), 1u);
    EXPECT_EQ(practice::utf8OffsetOfUnits(text, 2), 4u);
    EXPECT_EQ(practice::utf8OffsetOfUnits(text, 4), 8u);
    EXPECT_EQ(practice::utf8OffsetOfUnits(text, 5), 9u);
    EXPECT_EQ(practice::utf8OffsetOfUnits(text, 50), 9u);
}

}  // namespace spain_modify_test
