/*
 * Checks how tables, text fields, text views and stretched pictures come out as pixels, and how a
 * Qt editor widget laid over a focused field carries typing back to it. The painting tests add
 * views to one white screen, render at scale 2 and look for dark or caret-blue pixels. The editor
 * tests tap a view to focus it, call sync() with a scale so that the matching widget becomes
 * active, and send that widget Qt events. A delegate may refuse an edit, and then the view and the
 * widget must still hold the same text.
 */
#include "host/qt/NativeTextEditor.h"
#include "host/qt/QtFontMetrics.h"
#include "host/qt/ViewPainter.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/FontMetrics.h"
#include "support/TempDir.h"
#include "support/UiDriver.h"

#include "QtTestApp.h"

#include <QApplication>
#include <QImage>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWidget>
#include <filesystem>
#include <gtest/gtest.h>

namespace text_and_table_host_test {

// Pixels inside `r` (points, rendered at scale 2) darker than near-white.
int ink(const QImage& img, ui::Rect r)
{
    int count = 0;
    // Both far edges are left out, and `r` has to lie inside the image because nothing clamps it.
    // Greys of 160 and above, such as pale backgrounds, do not count.
    for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
        for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x)
            if (qGray(img.pixel(x, y)) < 160) ++count;
    return count;
}

struct ChineseRows : ui::TableViewDataSource {
    int numberOfRows(ui::TableView&, int) override { return 30; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, ui::IndexPath p) override
    {
        auto cell = t.dequeueReusableCell("c");
        // The queue gives nothing until a cell with this identifier can be reused, so a new cell
        // is made under the same "c".
        if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "c");
        // Even rows set an empty text on purpose: a reused cell may still hold an odd row's words,
        // which would then show in a row meant to be blank.
        cell->textLabel().setText(p.row % 2 ? "第" + std::to_string(p.row) + "课 课文朗读" : "");
        return cell;
    }
};

// One length limit that serves as the delegate of both text fields and text views; both callbacks
// end in allows().
struct Limit : ui::TextFieldDelegate, ui::TextViewDelegate {
    std::size_t limit = 5;
    int asked = 0;
    bool allows(const std::string& text, ui::TextRange r, const std::string& s)
    {
        ++asked;
        // This is the length the text would have after the edit, in UTF-16 units: what is there,
        // less what is replaced, plus what comes in. With a limit of 5, adding "f" to "abcde"
        // gives 5 - 0 + 1 = 6 and is refused, while a backspace gives 5 - 1 + 0 = 4 and passes.
        // The range has to lie within the text.
        return ui::utf16::length(text) - r.length + ui::utf16::length(s) <= limit;
    }
    bool textFieldShouldChangeCharacters(ui::TextField& f, ui::TextRange r, const std::string& s) override
    {
        return allows(f.text(), r, s);
    }
    bool textViewShouldChangeText(ui::TextView& v, ui::TextRange r, const std::string& s) override
    {
        return allows(v.text(), r, s);
    }
};

class TextAndTableHostTest : public ::testing::Test {
protected:
    TextAndTableHostTest()
    {
        hosttest::qtApp();
        ui::FontMetrics::install(std::make_shared<qthost::QtFontMetrics>());
        screen->view().setBackgroundColor(ui::Color::whiteColor());
        driver.showRoot(screen);
    }
    ~TextAndTableHostTest() override
    {
        // The keyboard and the metrics are shared by the whole process, so both are put back for
        // the next test. The driver and the screen still exist here, as members are destroyed
        // after this body.
        ui::Keyboard::reset();
        ui::FontMetrics::install(nullptr);
    }

    // Declared before `screen`, so it is built first and destroyed last.
    testsupport::UiDriver driver;
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
};

TEST_F(TextAndTableHostTest, ScrolledTableWithChineseRowsHasInkOnlyWhereRowsHaveText)
{
    auto rows = std::make_shared<ChineseRows>();
    auto table = ui::make<ui::TableView>(ui::Rect{0, 100, 320, 300});
    table->setDataSource(rows);
    screen->view().addSubview(table);
    driver.settle();
    table->setContentOffset({0, 44 * 4});  // rows 4 .. 10 in sight; odd rows have text
    const QImage img = qthost::ViewPainter::render(2);
    // Scrolled by 4 × 44 points, the table has row 4 at its top edge, y 100, and row 5 from 144 to
    // 188.
    EXPECT_GT(ink(img, {15, 100 + 44, 200, 44}), 100) << "row 5";
    // Row 4 runs from 100 to 144; 2 points are left off at either end so that nothing on the row's
    // edges is counted.
    EXPECT_EQ(ink(img, {15, 100 + 2, 200, 40}), 0) << "row 4 is empty";
    EXPECT_EQ(ink(img, {0, 402, 320, 160}), 0) << "rows below the table are clipped";
}

TEST_F(TextAndTableHostTest, SelectedRowIsGreyAndDisclosureIndicatorIsDrawn)
{
    struct Plain : ui::TableViewDataSource {
        int numberOfRows(ui::TableView&, int) override { return 3; }
        std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView&, ui::IndexPath) override
        {
            auto cell = ui::make<ui::TableViewCell>();
            cell->accessoryType = ui::TableViewCellAccessory::DisclosureIndicator;
            return cell;
        }
    };
    auto rows = std::make_shared<Plain>();
    auto table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 300});
    table->setDataSource(rows);
    screen->view().addSubview(table);
    driver.settle();
    // The path is section 0, row 1, which spans y 44 to 88; the samples below are taken at the
    // middles of rows 1 and 0, y 66 and 22.
    table->selectRow(ui::IndexPath{0, 1}, false, ui::TableViewScrollPosition::None);
    const QImage img = qthost::ViewPainter::render(2);
    EXPECT_EQ(qGray(img.pixel(100 * 2, 66 * 2)), qGray(qRgb(217, 217, 217))) << "selected row";
    EXPECT_EQ(qGray(img.pixel(100 * 2, 22 * 2)), 255) << "unselected row";
    // The indicator is looked for at the right end of row 0, which is not selected. The limit of
    // 230 catches light grey, and in the selected row the background of 217 would itself fall
    // below it.
    int chevron = 0;
    for (int y = 10 * 2; y < 34 * 2; ++y)
        for (int x = 290 * 2; x < 310 * 2; ++x) chevron += qGray(img.pixel(x, y)) < 230;
    EXPECT_GT(chevron, 10);
}

TEST_F(TextAndTableHostTest, TextFieldShowsItsPlaceholderThenItsText)
{
    auto field = ui::make<ui::TextField>(ui::Rect{20, 60, 280, 40});
    field->placeholder = "请输入手机号";
    screen->view().addSubview(field);
    const QImage empty = qthost::ViewPainter::render(2);
    // The placeholder's grey may count for little or nothing in ink(), so it is only compared with
    // the typed text, which also has to pass 100 by itself.
    const int placeholderInk = ink(empty, {20, 60, 280, 40});
    field->setText("13800138000");
    const QImage filled = qthost::ViewPainter::render(2);
    EXPECT_GT(ink(filled, {20, 60, 280, 40}), placeholderInk) << "black text is darker than the grey placeholder";
    EXPECT_GT(ink(filled, {20, 60, 280, 40}), 100);
}

// The box (points) of the blue caret's pixels inside `r`; empty when there is none.
ui::Rect caretBox(const QImage& img, ui::Rect r)
{
    // The box starts inside out, so the first matching pixel sets all four sides; `right` still at
    // -1 means that no pixel matched.
    int left = img.width(), top = img.height(), right = -1, bottom = -1;
    for (int y = int(r.minY() * 2); y < int(r.maxY() * 2); ++y)
        for (int x = int(r.minX() * 2); x < int(r.maxX() * 2); ++x) {
            const QColor c = img.pixelColor(x, y);
            // White, black and greys have nearly equal channels and cannot pass: a match needs
            // blue above 200 and red below 80 at once.
            if (c.blue() > 200 && c.red() < 80 && c.green() > 90 && c.green() < 160) {
                left = std::min(left, x), right = std::max(right, x);
                top = std::min(top, y), bottom = std::max(bottom, y);
            }
        }
    if (right < 0) return {};
    // Both end pixels belong to the box, hence the + 1: columns 40 to 43 give x 20 and a width of
    // 2 points.
    return {left / 2.0, top / 2.0, (right - left + 1) / 2.0, (bottom - top + 1) / 2.0};
}

TEST_F(TextAndTableHostTest, ATextViewPutsItsCaretAfterTheLastCharacterAndClipsItsText)
{
    auto view = ui::make<ui::TextView>(ui::Rect{20, 100, 280, 80});
    view->font = ui::Font::system(17);
    screen->view().addSubview(view);
    ASSERT_TRUE(view->becomeFirstResponder());
    driver.advance(1); // the keyboard has come up
    // Measured once the keyboard is up, in window points; the caret search and the expected
    // positions start from this rectangle.
    const ui::Rect inside = view->convertRectTo(view->bounds(), nullptr);
    const double left = inside.minX() + view->textContainerInset.left, top = inside.minY() + view->textContainerInset.top;
    const double line = ui::FontMetrics::shared().lineHeight(view->font);
    struct Case {
        const char* text;
        double x;   // where the caret stands, from the text's left edge
        int lines;  // on which line, counting from 1
    };
    // Widths come from the installed metrics, so the expected places follow the font in use and
    // are not fixed numbers.
    const double ab = ui::FontMetrics::shared().widthOf("ab", view->font);
    // After a line break the caret stands at the left of the next line, even when that line is
    // empty, and only the last line's width counts towards x.
    const Case cases[] = {
        {"ab", ab, 1},
        {"ab\n", 0, 2},
        {"你好", ui::FontMetrics::shared().widthOf("你好", view->font), 1},
        {"ab\ncd\nab", ab, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        view->setText(c.text);
        // An empty selection at the end is the caret. The position counts UTF-16 units, so "你好"
        // gives 2, not its 6 bytes.
        view->setSelectedRange({ui::utf16::length(c.text), 0});
        driver.settle();
        const ui::Rect caret = caretBox(qthost::ViewPainter::render(2), inside);
        ASSERT_FALSE(caret.isEmpty());
        EXPECT_NEAR(caret.minX(), left + c.x, 2.5);
        EXPECT_NEAR(caret.midY(), top + (c.lines - 0.5) * line, line / 2)
            << caret.minY() << ".." << caret.maxY() << " in " << inside.minY() << ".." << inside.maxY();
    }
    // A white box even on a grey screen, and the text stays inside it: five lines in an 80-point view show
    // the last lines, the caret's, and nothing below the view.
    screen->view().setBackgroundColor(ui::Color::white(0.8));
    view->setText("one\ntwo\nthree\nfour\nfive");
    view->setSelectedRange({ui::utf16::length(view->text()), 0});
    const QImage img = qthost::ViewPainter::render(2);
    // The point is near the right edge, beyond the short words, so it shows the view's own
    // background.
    EXPECT_EQ(img.pixelColor(2 * 295, 2 * int(inside.minY() + 5)), QColor(Qt::white));
    // The grey screen is about 204 and is not ink, so only text spilling out of the view could
    // count here.
    EXPECT_EQ(ink(img, {20, inside.maxY() + 1, 280, 60}), 0) << "nothing drawn below the view";
    const ui::Rect caret = caretBox(img, inside);
    ASSERT_FALSE(caret.isEmpty()) << "the caret's line is scrolled into view";
    EXPECT_LE(caret.maxY(), inside.maxY() + 0.5);
}

TEST_F(TextAndTableHostTest, NativeEditorSendsEveryEditThroughTheVeto)
{
    auto limit = std::make_shared<Limit>();
    auto field = ui::make<ui::TextField>(ui::Rect{20, 60, 280, 40});
    field->setDelegate(limit);
    screen->view().addSubview(field);
    QWidget host;
    host.resize(320, 568);
    qthost::NativeTextEditor editor(&host);
    ASSERT_TRUE(driver.tap(*field));
    // At scale 1 the widget's pixels equal the view's points, so its geometry is the field's frame
    // unchanged.
    editor.sync(1);
    ASSERT_EQ(editor.activeEditor(), editor.lineEdit());
    EXPECT_EQ(editor.lineEdit()->geometry(), QRect(20, 60, 280, 40));

    for (const char* key : {"a", "b", "c", "d", "e", "f"}) {
        // The character travels in the event's text, with no key code. sendEvent() delivers at
        // once, so results can be checked without running the event loop.
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(editor.lineEdit(), &press);
    }
    EXPECT_EQ(field->text(), "abcde");
    EXPECT_EQ(editor.lineEdit()->text(), "abcde") << "the refused f is not shown";

    QKeyEvent back(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(editor.lineEdit(), &back);
    // One backspace removes the "e", which shows that the refused "f" left nothing behind in the
    // widget.
    EXPECT_EQ(field->text(), "abcd");

    limit->limit = 6;  // room for the two composing letters
    // Composing text arrives without a commit. It is marked in the field and has to be part of the
    // widget's own text, and it counts towards the limit: "abcd" and "ni" make 6.
    QInputMethodEvent compose("ni", {});
    QApplication::sendEvent(editor.lineEdit(), &compose);
    ASSERT_TRUE(field->markedTextRange().has_value());
    EXPECT_EQ(editor.lineEdit()->text(), "abcdni");
    // The commit replaces the marked "ni" instead of following it, which leaves 5 units and no
    // marked range.
    QInputMethodEvent commit;
    commit.setCommitString("你");
    QApplication::sendEvent(editor.lineEdit(), &commit);
    EXPECT_EQ(field->text(), "abcd你");
    EXPECT_FALSE(field->markedTextRange().has_value());
    EXPECT_EQ(editor.lineEdit()->text(), "abcd你");

    field->resignFirstResponder();
    // As when the focus came, sync() follows the change of focus, and no editor may be active
    // after it.
    editor.sync(1);
    EXPECT_EQ(editor.activeEditor(), nullptr);
    EXPECT_FALSE(editor.lineEdit()->isVisible());
}

TEST_F(TextAndTableHostTest, NativeEditorOverATextViewOffersReturnAsAVetoableLineBreak)
{
    struct NoBreaks : ui::TextViewDelegate {
        bool textViewShouldChangeText(ui::TextView&, ui::TextRange, const std::string& s) override { return s != "\n"; }
    };
    auto noBreaks = std::make_shared<NoBreaks>();
    auto view = ui::make<ui::TextView>(ui::Rect{20, 200, 280, 80});
    view->setDelegate(noBreaks);
    screen->view().addSubview(view);
    QWidget host;
    qthost::NativeTextEditor editor(&host);
    ASSERT_TRUE(driver.tap(*view));
    editor.sync(2);
    ASSERT_EQ(editor.activeEditor(), editor.textEdit());
    // At scale 2 the view's frame {20, 200, 280, 80} is doubled for the widget.
    EXPECT_EQ(editor.textEdit()->geometry(), QRect(40, 400, 560, 160));
    // Return arrives from Qt as "\r" while the delegate refuses "\n", so the break is stopped only
    // if the editor offers it to the delegate as "\n".
    for (const auto& [key, text] : std::vector<std::pair<int, QString>>{{0, "o"}, {0, "k"}, {Qt::Key_Return, "\r"}}) {
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(editor.textEdit(), &press);
    }
    EXPECT_EQ(view->text(), "ok");
    EXPECT_EQ(editor.textEdit()->toPlainText(), "ok");
}

TEST_F(TextAndTableHostTest, ResizablePictureKeepsItsCapsWhenStretched)
{
    // 20 × 20 pixels (10 points): a 4-pixel black frame round a white middle.
    QImage frame(20, 20, QImage::Format_ARGB32);
    frame.fill(Qt::black);
    for (int y = 4; y < 16; ++y)
        for (int x = 4; x < 16; ++x) frame.setPixel(x, y, qRgb(255, 255, 255));
    TempDir folder("parlora-picture");
    const std::string path = (folder.path() / "bubble_frame@2x.png").string();
    ASSERT_TRUE(frame.save(QString::fromStdString(path)));
    // The size is given in points: 20 pixels at scale 2 are 10 points, so the 4-pixel frame is 2
    // points thick, the same as the caps below.
    const ui::Image picture = ui::Image::fromFile(path, {10, 10});
    auto plain = ui::make<ui::ImageView>(ui::Rect{0, 100, 100, 50}, picture);
    auto capped = ui::make<ui::ImageView>(ui::Rect{0, 200, 100, 50}, picture.resizable({2, 2, 2, 2}));
    screen->view().addSubview(plain);
    screen->view().addSubview(capped);
    const QImage img = qthost::ViewPainter::render(2);
    // Both samples of the capped picture are at mid-height, y 225: x 1 is within the 2-point cap
    // and x 5 is beyond it.
    EXPECT_LT(qGray(img.pixel(1 * 2, 225 * 2)), 60) << "the cap stays black";
    EXPECT_GT(qGray(img.pixel(5 * 2, 225 * 2)), 200) << "the middle starts 2 points in";
    // Without caps the width grows from 10 to 100 points and the frame from 2 to 20, so x 5 is
    // still black.
    EXPECT_LT(qGray(img.pixel(5 * 2, 125 * 2)), 60) << "stretched without caps the frame grows to 20 points";
}

TEST(NativeTextEditorTest, DifferenceIsOneReplacementInUtf16Units)
{
    const auto [range, text] = qthost::NativeTextEditor::difference("a😀bc", "a😀Xc");
    // The emoji takes two UTF-16 units, so "b" stands at 1 + 2 = 3.
    EXPECT_EQ(range, (ui::TextRange{3, 1}));
    EXPECT_EQ(text, "X");
    const auto [paste, pasted] = qthost::NativeTextEditor::difference("hello", "heyyo");
    // The common start "he" and the common end "o" are left out, and what remains is "ll" replaced
    // by "yy".
    EXPECT_EQ(paste, (ui::TextRange{2, 2}));
    EXPECT_EQ(pasted, "yy");
    // The common start is matched first and uses up both letters, so the new one counts as added
    // at the end, not at the front.
    EXPECT_EQ(qthost::NativeTextEditor::difference("aa", "aaa").first, (ui::TextRange{2, 0}));
}

}  // namespace text_and_table_host_test
