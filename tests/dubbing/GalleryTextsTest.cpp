// The gallery's plain helpers: the work record's reading of a reply and the share message's rules.
#include "dubbing/YCShareMessageRules.h"
#include "dubbing/YCVoiceDetailModel.h"
#include "dubbing/YCVoiceModel.h"
#include "platform/ui/Utf16.h"

#include <gtest/gtest.h>

namespace gallery_texts_test {

using nlohmann::json;

TEST(YCVoiceModelTest, ReadsAReplyElementWithItsBlankAndFallbackRules)
{
    struct Case {
        json element;
        const char* field;
        std::string expected;
    };
    // A missing realName falls back to userName, but one that is present and empty or null does
    // not: it gives "无". Spaces and tabs count as blank while a newline is kept as text. An ".xml"
    // urlPath comes back as ".jpg", and imgUrl is percent-encoded, so "a b" turns into "a%20b".
    const Case cases[] = {
        {{{"realName", "李雷"}, {"userName", "lilei"}}, "realName", "李雷"},
        {{{"userName", "lilei"}}, "realName", "lilei"},
        {{{"realName", ""}, {"userName", "lilei"}}, "realName", "无"},
        {{{"realName", nullptr}, {"userName", "lilei"}}, "realName", "无"},
        {json::object(), "realName", "无"},
        {json::object(), "createTime", "无"},
        {{{"cname", "   "}}, "cname", "无"},
        {{{"cname", "\t \t"}}, "cname", "无"},
        {{{"cname", "\n"}}, "cname", "\n"},
        {{{"urlPath", "works/7.xml"}}, "urlPath", "works/7.jpg"},
        {json::object(), "urlPath", "无"},
        {{{"imgUrl", "http://h/a b/封面.jpg"}}, "imageUrl", "http://h/a%20b/%E5%B0%81%E9%9D%A2.jpg"},
        {json::object(), "imageUrl", "无"},
        {{{"imgUrl", nullptr}}, "imageUrl", "无"},
    };
    for (const Case& c : cases) {
        const YCVoiceModel model = YCVoiceModel::initWithDic(c.element);
        // A name not listed here falls through to imageUrl, so a case for another field needs its
        // own branch or it would be compared with the picture's address.
        const std::string field = std::string(c.field) == "realName"     ? model.realName
                                  : std::string(c.field) == "createTime" ? model.createTime
                                  : std::string(c.field) == "cname"      ? model.cname
                                  : std::string(c.field) == "urlPath"    ? model.urlPath
                                                                         : model.imageUrl;
        EXPECT_EQ(field, c.expected) << c.element.dump() << " " << c.field;
    }
    // The id becomes a number, while praiseNum stays the JSON value it arrived as, here the text
    // "7", and is turned into text by numberText. That is why a missing count can be told from 0:
    // it is null.
    const YCVoiceModel numbers = YCVoiceModel::initWithDic({{"id", 3001}, {"praiseNum", "7"}, {"score", 87}});
    EXPECT_EQ(numbers.voiceID, 3001);
    EXPECT_EQ(YCVoiceModel::numberText(numbers.praiseNum), "7");
    EXPECT_TRUE(YCVoiceModel::initWithDic(json::object()).praiseNum.is_null()) << "a missing count stays empty";
}

// The record's userName arrives as the list model's realName. The praise count of 9 and the
// picture address are put into the input only to show that asListModel leaves them behind.
TEST(YCVoiceModelTest, AWorkPagesRecordGivesItsIdNamesAndAddressesOnly)
{
    const YCVoiceDetailModel detail = YCVoiceDetailModel::initWithDic(
        {{"id", 3005}, {"actorName", "熊猫"}, {"className", "三年级一班"}, {"cname", "功夫熊猫"},
         {"createTime", "2026-11-01"}, {"videoUrl", "http://h/v.webm"}, {"dubbingUserId", 905},
         {"userName", "李雷"}, {"praiseNum", 9}, {"imgUrl", "http://h/5.jpg"}});
    const YCVoiceModel model = detail.asListModel();
    EXPECT_EQ(model.voiceID, 3005);
    EXPECT_EQ(model.dubbingUserId, 905);
    EXPECT_EQ(model.realName, "李雷");
    EXPECT_EQ(model.cname, "功夫熊猫");
    EXPECT_EQ(model.className, "三年级一班");
    EXPECT_EQ(model.videoUrl, "http://h/v.webm");
    EXPECT_TRUE(model.praiseNum.is_null()) << "only the named fields are copied";
    EXPECT_TRUE(model.imageUrl.empty());
}

TEST(ShareMessageRulesTest, KeycapsAreCleanedFirstThenEveryRefusedCharacter)
{
    // A digit followed by two combining marks, so one visible keycap is three characters. In "a",
    // keycap, "b", keycap, "c" the first is removed with its digit, and the second loses only its
    // marks, which gives "ab1c".
    const std::string keycap = "1\u20E3\uFE0F";
    EXPECT_EQ(YCShareMessageRules::cleaned("a" + keycap + "b" + keycap + "c"), "ab1c")
        << "the first keycap goes whole, the second leaves its digit";
    // The four bytes are one emoji in UTF-8; it must go as a whole, leaving no stray bytes behind.
    EXPECT_EQ(YCShareMessageRules::cleaned("hi\xF0\x9F\x98\x80"), "hi");
}

TEST(ShareMessageRulesTest, TypingStopsAt200AndAPasteIsCutAfterTheLeadingBlanks)
{
    // Two blanks and 199 letters: 201 characters, but 199 once trimmed. That is under 200, so even
    // a change of 50 characters is let through; one more letter makes 200 and anything except a
    // deletion is refused.
    const std::string current = "  " + std::string(199, 'x');
    EXPECT_TRUE(YCShareMessageRules::shouldChange(current, std::string(50, 'y')));
    EXPECT_FALSE(YCShareMessageRules::shouldChange(current + "x", "y")) << "200 trimmed characters";
    EXPECT_TRUE(YCShareMessageRules::shouldChange(current + "x", "")) << "a deletion";
    EXPECT_FALSE(YCShareMessageRules::shouldChange("", "a\tb")) << "a tab is refused";
    EXPECT_FALSE(YCShareMessageRules::shouldChange("", "\xF0\x9F\x98\x80"));
    // The 251 characters are cut to 203: the two leading blanks stay and do not count, and 201
    // characters follow them, the 199 "x" and two of the "y". Typing stops at 200, so a paste may
    // end one character longer.
    const std::string pasted = YCShareMessageRules::cleaned(current + std::string(50, 'y'));
    EXPECT_EQ(ui::utf16::length(pasted), 2u + 201u);
    EXPECT_EQ(YCShareMessageRules::cleaned("short"), "short");
}

}  // namespace gallery_texts_test
