/*
 * Paints labels, emoji and a spinner into an image and judges them by where ink lies, so that
 * measured sizes and painted results can be held against each other. Frames and ink bands are in
 * points, while pixels read or copied straight from the image are at two to a point. Labels stay
 * on the screen until removed, so tests either give each its own place or take one away before
 * painting the next.
 */
#include "PaintFixture.h"

#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Label.h"

#include <QColor>

namespace label_paint_test {

// Capital W fills its line from top to baseline; an ellipsis has ink only near the baseline.
const std::string kWide = "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW";

class LabelPaintTest : public hosttest::PaintFixture {
protected:
    // The label is already on the screen when it is returned; a caller that wants its place free
    // again has to remove it.
    std::shared_ptr<ui::Label> label(const std::string& text, ui::Rect frame, double size = 20, int lines = 1)
    {
        auto l = ui::make<ui::Label>(frame, text);
        l->setFont(ui::Font::system(size));
        l->setNumberOfLines(lines);
        root->addSubview(l);
        return l;
    }
    // Whether the last few points of the ink in `band` are an ellipsis: ink near the baseline, none above.
    static bool endsWithEllipsis(const QImage& img, ui::Rect band)
    {
        // The box closes around the ink itself, so the tail is the last 3 points of what was
        // drawn, not of the band. With ink from 100 to 120, the tail must be blank above 110 and
        // inked below.
        const ui::Rect box = inkBox(img, band);
        const ui::Rect tail{box.maxX() - 3, box.minY(), 3, box.height()};
        const double half = box.minY() + box.height() / 2;
        return ink(img, {tail.minX(), tail.minY(), tail.width(), half - tail.minY()}) == 0 &&
               ink(img, {tail.minX(), half, tail.width(), tail.maxY() - half}) > 0;
    }
};

TEST_F(LabelPaintTest, OneLineTooLongEndsWithAnEllipsisAndPaintsNothingBeyondItsBounds)
{
    label(kWide, {10, 100, 150, 30});
    const QImage img = render();
    // The label ends at 10 + 150 = 160, so this band starts exactly at its right edge.
    EXPECT_EQ(ink(img, {160, 90, 160, 50}), 0) << "nothing right of the label";
    EXPECT_TRUE(endsWithEllipsis(img, {10, 100, 150, 30}));
    EXPECT_GT(inkBox(img, {10, 100, 150, 30}).maxX(), 160 - 20) << "the line is used to within a letter of its end";
    // The second label sits 100 points lower, clear of the first, which is still on the screen.
    label("WWW", {10, 200, 150, 30});
    EXPECT_FALSE(endsWithEllipsis(render(), {10, 200, 150, 30})) << "text that fits is drawn whole";
}

TEST_F(LabelPaintTest, LineBreaksAndLineLimitsShowAsManyLinesAsAsked)
{
    const double pitch = ui::FontMetrics::shared().lineHeight(ui::Font::system(20));
    // `lines` is the limit given to the label, where 0 sets none, and `shown` is how many lines
    // must then appear.
    struct Case {
        std::string text;
        int lines;
        int shown;
        bool ellipsis;
    };
    const Case cases[] = {
        {"网络错误，请重试。\n录音已保存", 0, 2, false},
        {"网络错误，请重试。\n录音已保存", 1, 1, true},
        {kWide, 2, 2, true},
        {kWide, 4, 4, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text + " in " + std::to_string(c.lines) + " lines");
        auto l = label(c.text, {10, 100, 250, 200}, 20, c.lines);
        const QImage img = render();
        // The lines stand centred in the 200 point frame. With a pitch of 24 and two lines shown,
        // the top is 100 + (200 - 48) / 2 = 176.
        const double top = 100 + (200 - c.shown * pitch) / 2;
        for (int i = 0; i < c.shown; ++i)
            EXPECT_GT(ink(img, {10, top + i * pitch, 250, pitch}), 20) << "line " << i;
        // This band and the one below the lines keep a point away from them, so ink that just
        // touches a line's edge is not held against it.
        EXPECT_EQ(ink(img, {10, 100, 250, top - 100 - 1}), 0) << "nothing above the lines";
        // The height is what remains down to the frame's end at 300: with the same numbers, 75
        // points from 225.
        EXPECT_EQ(ink(img, {10, top + c.shown * pitch + 1, 250, 300 - top - c.shown * pitch - 1}), 0)
            << "nothing below the lines";
        // The ellipsis is looked for in the last shown line, where cut text ends.
        EXPECT_EQ(endsWithEllipsis(img, {10, top + (c.shown - 1) * pitch, 250, pitch}), c.ellipsis);
        l->removeFromSuperview();
    }
}

TEST_F(LabelPaintTest, MeasuredHeightIsThePaintedHeightForSentencesAndMessages)
{
    const std::vector<std::string> texts = {
        "Good morning, Miss Li. May I come in and read the dialogue with my partner?",
        "Look! The children are flying kites in the park. What a beautiful day it is!",
        "录音失败，请检查麦克风是否被其他应用占用，然后重试。",
        "网络连接失败，请检查网络后重试。\n录音已保存",
        "Parlora\n版本号: 1.0\n客服邮箱: help@example.com\n",
        "I'm fine, thank you. 我很好，谢谢。And you?",
    };
    // Each text is tried at three widths and three sizes, so line breaks fall in different places
    // for the measure and the painter to agree on.
    for (const std::string& text : texts)
        for (double width : {120.0, 200.0, 290.0})
            for (double size : {14.0, 17.0, 20.0}) {
                SCOPED_TRACE(text + " at " + std::to_string(width) + " wide, " + std::to_string(size) + " pt");
                const ui::Font font = ui::Font::system(size);
                const auto& metrics = ui::FontMetrics::shared();
                const double measured = metrics.sizeOf(text, font, width).height;
                const double pitch = metrics.lineHeight(font);
                // The measured height must be a whole number of lines; rounding finds that number
                // and the assertion after it confirms nothing was left over.
                const int lines = static_cast<int>(std::lround(measured / pitch));
                ASSERT_DOUBLE_EQ(measured, lines * pitch);
                // Room for more lines than measured: the painter shows what the text needs.
                auto l = label(text, {10, 20, width, measured + 4 * pitch}, size, 0);
                const QImage img = render();
                // The frame is four lines taller than the text, which stands centred in it, so two
                // lines' room stays free above and two below. Were the painter to break the text
                // into more lines than measured, ink would spill into that room.
                const double top = 20 + 2 * pitch;
                EXPECT_EQ(ink(img, {10, 20, width, 2 * pitch - 1}), 0) << "painted above the measured lines";
                EXPECT_EQ(ink(img, {10, top + measured + 1, width, 2 * pitch - 1}), 0)
                    << "painted below the measured lines";
                // A closing line break is measured as a further line that has nothing on it, so
                // that line is not expected to hold ink.
                const bool endsBlank = text.back() == '\n';
                for (int i = 0; i < lines - (endsBlank ? 1 : 0); ++i)
                    EXPECT_GT(ink(img, {10, top + i * pitch, width, pitch}), 0) << "line " << i << " is empty";
                l->removeFromSuperview();
            }
}

// Faces that a fallback font has as black outlines and faces only the colour font has: every one is drawn in
// colour, so a chat never mixes the two styles.
TEST_F(LabelPaintTest, EveryEmojiIsDrawnInColour)
{
    const char* const faces[] = {"\U0001F60A", "\U0001F603", "\U0001F609", "\U0001F621", "\U0001F44D",
                                 "\U0001F339", "\U0001F496", "\U0001F31F"};
    for (const char* face : faces) {
        SCOPED_TRACE(face);
        auto l = label(face, {20, 100, 80, 60}, 40);
        const QImage img = render();
        int coloured = 0;
        // These pixels are the label's frame at two to a point: 100 to 160 down and 20 to 100
        // across.
        for (int y = 200; y < 320; ++y)
            for (int x = 40; x < 200; ++x)
                if (QColor(img.pixel(x, y)).hsvSaturation() > 100) ++coloured;
        // Black, grey and white have no saturation, so an outline would add almost nothing to the
        // count.
        EXPECT_GT(coloured, 400) << "drawn as a black outline";
        l->removeFromSuperview();
    }
}

// A face stands as tall as the Chinese characters of its text, inside its line, and a label as wide as the
// text measures shows it whole: the measure and the painter set the face in the same type.
TEST_F(LabelPaintTest, AnEmojiStandsAsTallAsItsTextAndMeasuresAsItIsDrawn)
{
    const ui::Font font = ui::Font::system(40);
    const ui::FontMetrics& metrics = ui::FontMetrics::shared();
    const double line = metrics.lineHeight(font);
    label("中", {20, 100, 100, line}, 40);
    label("\U0001F60A", {20, 200, 100, line}, 40);
    const std::string text = "Hi \U0001F60A\U0001F339";
    // The third label is exactly as wide as its text measures, so a measure that is too small
    // would show as a cut or missing last face.
    const double width = metrics.inkWidthOf(text, font);
    label(text, {20, 300, width, line}, 40);
    const QImage img = render();
    const ui::Rect chinese = inkBox(img, {20, 100, 100, line}, 245);
    const ui::Rect face = inkBox(img, {20, 200, 100, line}, 245);
    EXPECT_GE(face.height(), chinese.height() * 1.04) << "a face lower than the characters beside it";
    EXPECT_LE(face.height(), line) << "inside its line";
    EXPECT_GE(face.minY(), 200);
    EXPECT_LE(face.width(), metrics.widthOf("\U0001F60A", font) + 0.5) << "as wide as it measures";
    // The band runs 40 points past the label, so ink beyond the measured width would be found and
    // not clipped out of the search.
    const ui::Rect whole = inkBox(img, {20, 300, width + 40, line}, 245);
    EXPECT_LE(whole.maxX(), 20 + width + 0.5) << "drawn beyond its measured width";
    // Ink must reach to within half a face of the measured end, which text without its last face
    // would not do.
    EXPECT_GT(whole.maxX(), 20 + width - face.width() / 2) << "the rose is cut or left out";
}

TEST_F(LabelPaintTest, ActivityIndicatorTurnsOnTheClock)
{
    auto spinner = ui::make<ui::ActivityIndicatorView>(ui::Rect{100, 100, 37, 37});
    spinner->color = ui::Color::black();
    root->addSubview(spinner);
    spinner->startAnimating();
    // The copy is the spinner's frame in pixels, 100 and 37 points doubled to 200 and 74.
    const QImage first = render().copy(200, 200, 74, 74);
    driver.advance(0.25);
    const QImage later = render().copy(200, 200, 74, 74);
    EXPECT_GT(ink(first, {0, 0, 37, 37}, 200), 50) << "the wheel is drawn";
    EXPECT_NE(first, later);
    // With the 0.25 before, this makes 1.01 seconds, a full turn and a hundredth over. The picture
    // must equal the first one exactly, so that hundredth must not show.
    driver.advance(0.76);
    EXPECT_EQ(render().copy(200, 200, 74, 74), first) << "one turn a second";
    spinner->stopAnimating();
    EXPECT_EQ(ink(render(), {100, 100, 37, 37}, 250), 0) << "hidden when stopped";
}

}  // namespace label_paint_test
