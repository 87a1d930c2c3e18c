#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

#include <gtest/gtest.h>

namespace text_metrics_test {

// The kit's deterministic metrics: Latin 0.55 of the size, Chinese a full size, lines 1.2 sizes (rounded up).
const ui::Font font = ui::Font::system(10);

TEST(TextMetricsTest, WrapsAtSpacesBetweenChineseCharactersAndInsideOverlongWords)
{
    const ui::TextMetrics m;
    // Four letters need 22, over the limit of 20, so the long word is cut after three (16.5).
    // "read书" needs 32 against 30, so 书 gets its own line.
    const std::tuple<std::string, double, std::vector<std::string>> cases[] = {
        {"hello world", 40, {"hello ", "world"}},
        {"你好世界朋友", 35, {"你好世", "界朋友"}},
        {"abcdefghij", 20, {"abc", "def", "ghi", "j"}},
        {"one\ntwo", 100, {"one", "two"}},
        {"我们read书", 30, {"我们", "read", "书"}},
    };
    for (const auto& [text, width, lines] : cases) EXPECT_EQ(m.wrap(text, font, width), lines) << text;
}

TEST(TextMetricsTest, HeightsCountLinesSpacingAndTheTallestRunOfEachLine)
{
    const ui::TextMetrics m;
    EXPECT_DOUBLE_EQ(m.heightAtWidth("", font, 100), 12);
    EXPECT_DOUBLE_EQ(m.heightAtWidth("hello world", font, 40), 24);
    EXPECT_DOUBLE_EQ(m.heightAtWidth("hello world", font, 40, 4), 28);
    ui::AttributedText text("ab中 cd");
    text.setFont(2, 1, ui::Font::system(20));
    text.setLineSpacing(3);
    EXPECT_DOUBLE_EQ(m.heightAtWidth(text, font, 1000), 24);
    // "ab" and 中 take 11 + 20 = 31 of the 32, so "cd" moves down to a line of its own small font's
    // height.
    EXPECT_DOUBLE_EQ(m.heightAtWidth(text, font, 32), 24 + 3 + 12);  // "ab中 " then "cd"
    EXPECT_EQ(m.lineSize("ab", font), (ui::Size{11, 12}));
}

TEST(TextMetricsTest, FontToFitShrinksNoFurtherThanTheMinimumScale)
{
    const ui::TextMetrics m;
    EXPECT_DOUBLE_EQ(m.fontToFit("abcdefghij", font, 60, 0.5).size, 10);
    // Ten letters are 55 wide, so 44 needs a scale of 0.8; 20 would need about 0.36, below the
    // floor of 0.5.
    EXPECT_NEAR(m.fontToFit("abcdefghij", font, 44, 0.5).size, 8, 1e-9);
    EXPECT_DOUBLE_EQ(m.fontToFit("abcdefghij", font, 20, 0.5).size, 5);
}

TEST(TextMetricsTest, MeasuredSizesCountLineBreaksLineLimitsAndLabelInsets)
{
    const ui::FontMetrics m;
    struct Case {
        std::string text;
        double width;
        int lines;
        ui::Size size;
    };
    const Case cases[] = {
        {"ab\ncd", 0, 0, {11, 24}},          // "\n" starts a new line even without a width
        {"网络错误\n录音已保存", 100, 0, {50, 24}},
        {"hello world", 40, 0, {33, 24}},     // the widest line ("hello "), not the width
        {"hello world again", 40, 2, {33, 24}}, // two lines at most
        {"end\n", 100, 0, {17, 24}},         // a closing "\n" opens an empty line
    };
    for (const Case& c : cases) EXPECT_EQ(m.sizeOf(c.text, font, c.width, c.lines), c.size) << c.text;

    ui::Label label({}, "hello world");
    label.setFont(font);
    label.setNumberOfLines(0);
    // The side insets leave 64 - 24 = 40 for the text, so it wraps into "hello " and "world".
    label.setTextInsets({8, 12, 8, 12});
    EXPECT_EQ(label.sizeThatFits({64, 0}), (ui::Size{33 + 24, 24 + 16})) << "measured inside its insets";
}

}  // namespace text_metrics_test
