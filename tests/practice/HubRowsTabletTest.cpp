// The website homework and score rows of the hub on a phone and on a tablet: everything a row shows stays inside
// its 80-point (tablet: 130-point) row, a tablet sets it in a larger type with the texts whole in their labels,
// and the score's caption "分数:" stands level with the score.
#include "core/Result.h"
#include "core/request/OtherHomeworkInfo.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Label.h"
#include "practice/HubRows.h"
#include "practice/OtherHomeworkCells.h"
#include "practice/ResultCell.h"
#include "support/DeviceScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace hub_rows_tablet_test {

using testsupport::DeviceScope;

// A website homework answered on a card and not yet submitted: the row with its answer-card button.
std::shared_ptr<ui::TableViewCell> websiteRow()
{
    auto cell = std::make_shared<OtherHomeworkCells>();
    OtherHomeworkInfo homework;
    homework.worktype = "1";
    homework.scoreId = "0";
    homework.title = "第一单元听力测试";
    homework.content = "完成听力测试后用答题卡作答。";
    homework.endtime = "2026-09-20";
    HubRows::fillOtherHomework(*cell, homework, 0, false);
    return cell;
}

// The first lesson's follow-read result, uploaded.
std::shared_ptr<ResultCell> scoreRow(const std::string& bookName = "英语三年级上册")
{
    auto cell = std::make_shared<ResultCell>();
    Result result;
    result.resultType = Result::FollowRead;
    result.bookName = bookName;
    result.lessonName = "Unit 2 Colours";
    result.totalScore = 100;
    result.isResultUpload = true;
    result.isScoreResultUpload = true;
    result.isMp3ResultUpload = true;
    HubRows::fillResult(*cell, result, nlohmann::json::array());
    return cell;
}

struct Row {
    const char* name;
    std::function<std::shared_ptr<ui::TableViewCell>()> make;
};

const Row kRows[] = {{"website homework", websiteRow}, {"score", [] { return scoreRow(); }}};

// The row heights of the hub's website and score tabs.
double rowHeight() { return ui::Device::current().isTablet() ? 130 : 80; }

// The row's shown labels and button titles (not the unused built-in labels of a cell).
using TextSeen = std::function<void(const ui::View&, const ui::Font&, const std::string&)>;

void eachText(ui::TableViewCell& cell, const TextSeen& see)
{
    for (const auto& view : cell.contentView().subviews()) {
        if (view->isHidden() || view.get() == &cell.textLabel() || view.get() == &cell.detailTextLabel()) continue;
        if (const auto* label = dynamic_cast<const ui::Label*>(view.get())) see(*label, label->font(), label->text());
        if (auto* button = dynamic_cast<ui::Button*>(view.get()); button && !button->title(ui::Normal).empty())
            see(*button, button->titleLabel().font(), button->title(ui::Normal));
    }
}

double smallestType(ui::TableViewCell& cell)
{
    double smallest = 1000;
    eachText(cell, [&](const ui::View&, const ui::Font& font, const std::string&) {
        smallest = std::min(smallest, font.size);
    });
    return smallest;
}

TEST(HubRowsTabletTest, EveryRowKeepsWhatItShowsInsideItself)
{
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        DeviceScope scope(device);
        for (const Row& row : kRows) {
            SCOPED_TRACE(std::string(row.name) + " on " + device.pixelSizeName());
            const auto cell = row.make();
            for (const auto& view : cell->contentView().subviews()) {
                if (view->isHidden()) continue;
                const ui::Rect frame = view->frame();
                EXPECT_GE(frame.minY(), 0) << view->describe();
                EXPECT_LE(frame.maxY(), rowHeight()) << view->describe();
                EXPECT_GE(frame.minX(), 0) << view->describe();
                EXPECT_LE(frame.maxX(), device.screenSize().width) << view->describe();
            }
        }
    }
}

TEST(HubRowsTabletTest, ATabletSetsTheRowsInALargerTypeWithTheTextsWholeInTheirLabels)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(row.name);
        double phoneType = 0;
        {
            DeviceScope scope(ui::Device::phone320x568());
            phoneType = smallestType(*row.make());
        }
        DeviceScope scope(ui::Device::tablet768x1024());
        const auto cell = row.make();
        EXPECT_GE(smallestType(*cell), phoneType * 1.4);
        eachText(*cell, [](const ui::View& view, const ui::Font& font, const std::string& text) {
            const auto* label = dynamic_cast<const ui::Label*>(&view);
            if (label && label->numberOfLines() != 1) return;  // the several lines of the upload state
            const ui::FontMetrics& metrics = ui::FontMetrics::shared();
            EXPECT_LE(metrics.widthOf(text, font), view.frame().width()) << "\"" << text << "\" cut";
            EXPECT_LE(metrics.lineHeight(font), view.frame().height()) << "\"" << text << "\" cut";
        });
    }
}

TEST(HubRowsTabletTest, TheScoreCaptionStandsLevelWithTheScore)
{
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        SCOPED_TRACE(device.pixelSizeName());
        DeviceScope scope(device);
        const auto cell = scoreRow();
        const ui::Label& upload = cell->uploadLabel();
        ASSERT_EQ(upload.text().substr(0, 7), "分数:");
        // A label sets its lines in its middle: the first of the four lines of "分数:\n\n\n...".
        const double line = ui::FontMetrics::shared().lineHeight(upload.font());
        const double firstLineMiddle = upload.frame().midY() - 2 * line + line / 2;
        EXPECT_NEAR(firstLineMiddle, cell->scoreLabel().frame().midY(), 1);
        EXPECT_LE(upload.frame().minX() + ui::FontMetrics::shared().widthOf("分数:", upload.font()),
                  cell->scoreLabel().frame().midX() - ui::FontMetrics::shared().widthOf("100", cell->scoreLabel().font()) / 2)
            << "the caption before the score, not under it";
    }
}

// Book names short and long take the row's free width up to the score's caption: a short one in the row's
// type, a real book's name with edition, grade, term and kind shrunk on its line or on two lines, whole on either
// device; only a name too long for two lines is cut.
TEST(HubRowsTabletTest, ABookNameTakesTheRowsFreeWidthAndShrinksOrWrapsBeforeItIsCut)
{
    struct Name {
        std::string text;
        bool whole;
    };
    const Name names[] = {{"英语三年级上册", true},
                          {"人教版PEP小学英语三年级上册听力", true},
                          {"外研版（三年级起点）小学英语三年级上册同步听力与口语练习册配套录音", false}};
    const ui::FontMetrics& metrics = ui::FontMetrics::shared();
    for (const ui::Device& device : {ui::Device::phone320x568(), ui::Device::tablet768x1024()}) {
        DeviceScope scope(device);
        const double rowType = scoreRow()->bookNameLabel().font().size;
        for (const Name& name : names) {
            SCOPED_TRACE(name.text + " on " + device.pixelSizeName());
            const auto cell = scoreRow(name.text);
            const ui::Label& book = cell->bookNameLabel();
            const ui::Rect caption = cell->uploadLabel().frame();
            EXPECT_LE(book.frame().maxX(), caption.minX()) << "clear of \"分数:\"";
            EXPECT_GE(book.frame().maxX(), caption.minX() - 10) << "up to the caption";
            EXPECT_GE(cell->scoreBackground().frame().maxX(), device.screenSize().width - 20) << "the score at the right";
            EXPECT_GE(book.frame().minY(), 0);
            EXPECT_LE(book.frame().maxY(), cell->lessonNameLabel().frame().midY()) << "clear of the lesson's name";
            const ui::Font shown = book.effectiveFont();
            EXPECT_GE(shown.size, rowType * ResultCell::kNameShrinkFloor - 0.01);
            const bool fitsOneLine = metrics.widthOf(name.text, shown) <= book.frame().width();
            const auto lines = metrics.breakLines(name.text, shown, book.frame().width()).size();
            if (name.whole) EXPECT_TRUE(fitsOneLine || (book.numberOfLines() == 2 && lines <= 2)) << "shown whole";
            if (!fitsOneLine) {
                EXPECT_EQ(book.numberOfLines(), 2) << "wrapped before it is cut";
                EXPECT_GE(book.frame().height(), 2 * metrics.lineHeight(shown) - 0.01);
            }
        }
        EXPECT_DOUBLE_EQ(scoreRow()->bookNameLabel().effectiveFont().size, rowType) << "a short name keeps the type";
    }
}

}  // namespace hub_rows_tablet_test
