// The emoticon codes of chat texts: the table both ways, codes that only look alike, and what is no text.

#include "messaging/ConvertToCommonEmoticonsHelper.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

namespace convert_to_common_emoticons_helper_test {

using Helper = ConvertToCommonEmoticonsHelper;

// Pairs of emoji and code, checked in both directions, so each emoji and each code may appear only
// once. Case and punctuation count: [(D)] and [:D] are different rows, and so are [:s] and [(S)].
const std::vector<std::pair<std::string, std::string>> kRows = {
    {"\U0001F339", "[(F)]"}, {"\U0001F342", "[(W)]"}, {"\U0001F44D", "[(D)]"}, {"\U0001F60A", "[):]"},
    {"\U0001F603", "[:D]"},  {"\U0001F609", "[;)]"},  {"\U0001F62E", "[:-o]"}, {"\U0001F60B", "[:p]"},
    {"\U0001F60E", "[(H)]"}, {"\U0001F621", "[:@]"},  {"\U0001F616", "[:s]"},  {"\U0001F633", "[:$]"},
    {"\U0001F61E", "[:(]"},  {"\U0001F62D", "[:'(]"}, {"\U0001F610", "[:|]"},  {"\U0001F607", "[(a)]"},
    {"\U0001F62C", "[8o|]"}, {"\U0001F606", "[8-|]"}, {"\U0001F631", "[+o(]"}, {"\U0001F385", "[<o)]"},
    {"\U0001F634", "[|-)]"}, {"\U0001F615", "[*-)]"}, {"\U0001F637", "[:-#]"}, {"\U0001F62F", "[:-*]"},
    {"\U0001F60F", "[^o)]"}, {"\U0001F611", "[8-)]"}, {"\U0001F496", "[(|)]"}, {"\U0001F494", "[(u)]"},
    {"\U0001F319", "[(S)]"}, {"\U0001F31F", "[(*)]"}, {"\U0001F31E", "[(#)]"}, {"\U0001F308", "[(R)]"},
    {"\U0001F61A", "[(})]"}, {"\U0001F60D", "[({)]"}, {"\U0001F48B", "[(k)]"},
};

TEST(ConvertToCommonEmoticonsHelper, EveryRowRoundTripsInsideText)
{
    // The loop only sees rows that are present, so the size check is what notices a lost one.
    ASSERT_EQ(kRows.size(), 35u);
    for (const auto& [emoji, code] : kRows) {
        SCOPED_TRACE(code);
        // Two occurrences between letters show that each one is replaced and the text around them
        // stays.
        EXPECT_EQ(Helper::convertToCommonEmoticons("a" + emoji + "b" + emoji), "a" + code + "b" + code);
        EXPECT_EQ(Helper::convertToSystemEmoticons("a" + code + "b" + code), "a" + emoji + "b" + emoji);
    }
    // All rows back to back, without separators: a match must end at its own bracket and not run
    // into the next code.
    std::string allEmoji, allCodes;
    for (const auto& [emoji, code] : kRows) allEmoji += emoji, allCodes += code;
    EXPECT_EQ(Helper::convertToCommonEmoticons(allEmoji), allCodes);
    EXPECT_EQ(Helper::convertToSystemEmoticons(allCodes), allEmoji);
}

TEST(ConvertToCommonEmoticonsHelper, TextsOutsideTheTablePassUnchanged)
{
    // Near misses: [(f)] differs from [(F)] only in case, [:o] lacks the hyphen of [:-o], and the
    // last entry has no closing bracket. U+1F600 is an emoji without a row. Each must survive both
    // conversions.
    for (const std::string text : {"[(f)]", "[:o]", "[(s)]", "[:d]", "plain", "\U0001F600 grin", "[]", "[(F)"}) {
        SCOPED_TRACE(text);
        EXPECT_EQ(Helper::convertToSystemEmoticons(text), text);
        EXPECT_EQ(Helper::convertToCommonEmoticons(text), text);
    }
    EXPECT_EQ(Helper::convertToCommonEmoticons("hello\U0001F339\U0001F44D"), "hello[(F)][(D)]");
    EXPECT_EQ(Helper::convertToSystemEmoticons("[:D] and [:D]"), "\U0001F603 and \U0001F603");
    EXPECT_EQ(Helper::convertToSystemEmoticons("Hi Lily [):]"), "Hi Lily \U0001F60A");
}

TEST(ConvertToCommonEmoticonsHelper, WhatIsNoTextGivesEmpty)
{
    // Null, a number, an empty string, an object and an array all give an empty string. The array
    // holds a valid code, which shows that elements are not searched.
    for (const nlohmann::json& value : {nlohmann::json(), nlohmann::json(42), nlohmann::json(""),
                                       nlohmann::json::object(), nlohmann::json::array({"[:D]"})})
        EXPECT_EQ(Helper::convertToSystemEmoticons(value), "") << value.dump();
    // A JSON string is converted just like a plain one.
    EXPECT_EQ(Helper::convertToSystemEmoticons(nlohmann::json("[(k)]")), "\U0001F48B");
}

}  // namespace convert_to_common_emoticons_helper_test
