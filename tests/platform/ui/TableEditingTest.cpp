/*
 * Exercises a table's rows under touch: expanding on a tap, swiping open custom buttons, framing
 * by header and footer views, and a second table inside a cell. The Notebook is both data source
 * and delegate; a tap changes its state and reloads the rows concerned, and the table then asks it
 * again for heights and cells. The tests compare the table's geometry and cells with what the
 * Notebook recorded. A last test covers paging and animated scrolling of a plain scroll view.
 */
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "support/TableDriver.h"

#include <gtest/gtest.h>

namespace table_editing_test {

using ui::IndexPath;

// Words of a notebook: rows that expand to show their meaning, custom swipe buttons, and a table header.
struct Notebook : ui::TableViewDataSource, ui::TableViewDelegate {
    std::vector<std::string> words{"apple", "banana", "cherry", "date"};
    // The one row that is open, or nothing. An empty optional equals no row number, so the
    // comparisons below need no check of their own.
    std::optional<int> expanded;
    std::vector<std::string> actions;
    int drags = 0, dragEnds = 0;

    int numberOfRows(ui::TableView&, int) override { return int(words.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, IndexPath p) override
    {
        // One reuse id per row: every row keeps its own cell.
        const std::string id = "word" + std::to_string(p.row);
        auto cell = t.dequeueReusableCell(id);
        if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Subtitle, id);
        cell->textLabel().setText(words[p.row]);
        // Set to an empty text for closed rows as well, because the row gets its old cell back and
        // would go on showing its meaning.
        cell->detailTextLabel().setText(expanded == p.row ? "meaning of " + words[p.row] : "");
        return cell;
    }
    bool canEditRow(ui::TableView&, IndexPath) override { return true; }
    std::optional<double> heightForRow(ui::TableView&, IndexPath p) override
    {
        // No value leaves the row at the table's own height, which is 44 in these tests.
        return expanded == p.row ? std::optional<double>(100) : std::nullopt;
    }
    void didSelectRow(ui::TableView& t, IndexPath p) override
    {
        // Kept before it is overwritten, as the row that closes has to be reloaded too. With row 1
        // open, a tap on row 3 gives old = 1, expanded = 3 and the reload list {3, 1}.
        const std::optional<int> old = expanded;
        expanded = expanded == p.row ? std::nullopt : std::optional<int>(p.row);
        std::vector<IndexPath> changed{p};
        // Tapping the open row itself closes it; it is already in the list and must not be named
        // twice.
        if (old && *old != p.row) changed.push_back({0, *old});
        // Reloading comes last, since heightForRow() and cellForRow() read `expanded`.
        t.reloadRows(changed, ui::TableViewRowAnimation::Fade);
    }
    void scrollViewWillBeginDragging(ui::ScrollView&) override { ++drags; }
    void scrollViewDidEndDragging(ui::ScrollView&, bool) override { ++dragEnds; }
    std::vector<ui::TableViewRowAction> editActionsForRow(ui::TableView&, IndexPath p) override
    {
        // The handlers copy the index path but read the word when pressed. The last action ends up
        // at the right edge of the row.
        return {{"掌握", ui::Color::gray(), [this, p] { actions.push_back("know " + words[p.row]); }},
                {"删除", ui::Color::red(), [this, p] { actions.push_back("delete " + words[p.row]); }}};
    }
};

class TableEditingTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 400});
        table->setDataSource(book);
        table->setDelegate(book);
        // The width of 1 is on purpose too small: the table is expected to stretch header and
        // footer to its own 320 and keep their heights.
        table->setTableHeaderView(ui::make<ui::View>(ui::Rect{0, 0, 1, 50}));
        table->setTableFooterView(ui::make<ui::View>(ui::Rect{0, 0, 1, 30}));
        screen->view().addSubview(table);
        ui.showRoot(screen);
    }

    testsupport::UiDriver ui;
    testsupport::TableDriver tables{ui};
    std::shared_ptr<ui::ViewController> screen = std::make_shared<ui::ViewController>();
    std::shared_ptr<Notebook> book = std::make_shared<Notebook>();
    std::shared_ptr<ui::TableView> table;
};

TEST_F(TableEditingTest, HeaderAndFooterViewsFrameTheRows)
{
    EXPECT_EQ(table->tableHeaderView()->frame(), (ui::Rect{0, 0, 320, 50}));
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 0}).minY(), 50);
    // The footer follows the last row at 50 + 176 = 226, and the content ends at 256, which is
    // shorter than the table's 400.
    EXPECT_EQ(table->tableFooterView()->frame(), (ui::Rect{0, 50 + 4 * 44, 320, 30}));
    EXPECT_DOUBLE_EQ(table->contentSize().height, 50 + 4 * 44 + 30);
}

TEST_F(TableEditingTest, TappedRowsExpandAndCollapseKeepingTheirOwnCells)
{
    // The pointer is taken before the tap, to compare it with the cell the row has after its
    // reload.
    ui::TableViewCell* banana = table->cellForRow({0, 1});
    ASSERT_TRUE(tables.selectRow(*table, {0, 1}));
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 1}).height(), 100);
    // Header 50, first row 44 and the open row 100 put the third row at 194.
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 2}).minY(), 50 + 44 + 100);
    EXPECT_EQ(table->cellForRow({0, 1}), banana) << "the row's own reuse id gives back its cell";
    EXPECT_EQ(banana->detailTextLabel().text(), "meaning of banana");
    ASSERT_TRUE(tables.selectRow(*table, {0, 3}));
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 1}).height(), 44);
    EXPECT_EQ(banana->detailTextLabel().text(), "");
}

TEST_F(TableEditingTest, SwipedRowShowsCustomButtonsAndATapElsewhereClosesThem)
{
    ASSERT_TRUE(tables.swipeAndPress(*table, {0, 2}, "掌握"));
    EXPECT_EQ(book->actions, (std::vector<std::string>{"know cherry"}));
    ui::TableViewCell* cherry = table->cellForRow({0, 2});
    // Pressing a button runs its handler but leaves the buttons open, which the tap further down
    // relies on.
    ASSERT_TRUE(cherry->isShowingActions());
    const auto buttons = cherry->actionButtons();
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_DOUBLE_EQ(buttons.back()->frame().maxX(), 320);
    // The content has moved to the left to make room for the buttons; closing them must bring it
    // back to 0.
    EXPECT_LT(cherry->contentView().frame().minX(), 0);
    ASSERT_TRUE(ui.tap(*table->cellForRow({0, 0})));  // closes the buttons instead of selecting
    EXPECT_FALSE(cherry->isShowingActions());
    EXPECT_FALSE(book->expanded.has_value());
    EXPECT_DOUBLE_EQ(cherry->contentView().frame().minX(), 0);
}

TEST_F(TableEditingTest, ASwipeFromTheLeftEdgeOpensTheRowItBeganOnThoughItEndsBesideTheTable)
{
    // As a finger swipes a word near the row's left edge: 120 points to the left, through several moves.
    ui::TableViewCell* cherry = table->cellForRow({0, 2});
    const ui::Point down = cherry->convertPointTo({30, 22}, nullptr);
    ASSERT_TRUE(ui.window().touchDown(down));
    // Eight moves of 15 points take the finger from x = 30 to x = -90, beyond the table's left
    // edge. The stroke must stay with the row it began on.
    for (int step = 1; step <= 8; ++step) ui.window().touchMove({down.x - 15 * step, down.y});
    ui.window().touchUp({down.x - 120, down.y});
    ASSERT_TRUE(cherry->isShowingActions());
    EXPECT_EQ(cherry->actionButtons().size(), 2u);
    EXPECT_FALSE(table->cellForRow({0, 1})->isShowingActions());
    // The sideways stroke was no drag of the list: a load-more footer, which acts when a drag of a short list
    // ends, would have reloaded the rows and closed the buttons.
    EXPECT_EQ(book->drags, 0);
    EXPECT_EQ(book->dragEnds, 0);
    // An 80-point stroke upwards shows that the counters do work, so the zeros above mean
    // something.
    ASSERT_TRUE(ui.drag(*table, {160, 200}, {160, 120}));
    EXPECT_EQ(book->drags, 1) << "an upward stroke still drags the list";
    EXPECT_EQ(book->dragEnds, 1);
}

TEST_F(TableEditingTest, ATableInsideACellTakesItsOwnTaps)
{
    // Unlike the outer rows, these share one reuse id and record nothing but the taps.
    struct Inner : ui::TableViewDataSource, ui::TableViewDelegate {
        std::vector<IndexPath> picked;
        int numberOfRows(ui::TableView&, int) override { return 2; }
        std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, IndexPath) override
        {
            auto cell = t.dequeueReusableCell("option");
            return cell ? cell : ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "option");
        }
        void didSelectRow(ui::TableView&, IndexPath p) override { picked.push_back(p); }
    };
    auto inner = std::make_shared<Inner>();
    // Two rows of 44 points fit exactly into 88, so the inner table has nothing to scroll and a
    // drag can merely pull it past its end.
    auto innerTable = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 88});
    innerTable->setDataSource(inner);
    innerTable->setDelegate(inner);
    ui::TableViewCell* cell = table->cellForRow({0, 0});
    cell->contentView().addSubview(innerTable);
    ui.settle();
    ASSERT_TRUE(ui.tap(*innerTable->cellForRow({0, 0})));
    EXPECT_EQ(inner->picked, (std::vector<IndexPath>{{0, 0}}));
    EXPECT_FALSE(book->expanded.has_value()) << "the outer row was not selected";
    // A drag that starts on the inner table moves only the inner table.
    ui.window().touchDown({160, 70});
    // A pull of 20 points downwards at the top of the content gives an offset of -20 while the
    // finger is down. The outer table must stay at 0.
    ui.window().touchMove({160, 90});
    EXPECT_TRUE(innerTable->isDragging());
    EXPECT_DOUBLE_EQ(innerTable->contentOffset().y, -20);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    ui.window().touchUp({160, 90});
}

TEST(ScrollViewTest, PagingSettlesOnTheNearestPageAndAnimatedScrollsReportTheirEnd)
{
    struct Log : ui::ScrollViewDelegate {
        int animationsEnded = 0, settled = 0;
        void scrollViewDidEndScrollingAnimation(ui::ScrollView&) override { ++animationsEnded; }
        void scrollViewDidEndDecelerating(ui::ScrollView&) override { ++settled; }
    };
    testsupport::UiDriver ui;
    auto log = std::make_shared<Log>();
    auto pages = ui::make<ui::ScrollView>(ui::Rect{0, 0, 320, 200});
    // Three pages of 320 points, each as wide as the view.
    pages->setContentSize({320 * 3, 200});
    pages->pagingEnabled = true;
    pages->setDelegate(log);
    ui.window().addSubview(pages);
    // The offset follows the finger to 200. Half a page is 160, so the nearest page is the second
    // one, at 320.
    ASSERT_TRUE(ui.drag(*pages, {300, 100}, {100, 100}));  // 200 points: past half a page
    ui.advance(0.3);
    EXPECT_DOUBLE_EQ(pages->contentOffset().x, 320);
    EXPECT_EQ(log->settled, 1);
    // The points are in the view's own coordinates, which now begin at 320. The offset goes to
    // 420, 100 past the page and less than half of one, so it returns to 320.
    ASSERT_TRUE(ui.drag(*pages, {600, 100}, {500, 100}));  // 100 points: back to the same page
    ui.advance(0.3);
    EXPECT_DOUBLE_EQ(pages->contentOffset().x, 320);
    pages->setContentOffset({640, 0}, true);
    // The end of an animated scroll must be reported when it arrives, not when it is asked for.
    EXPECT_EQ(log->animationsEnded, 0);
    ui.advance(0.3);
    EXPECT_DOUBLE_EQ(pages->contentOffset().x, 640);
    EXPECT_EQ(log->animationsEnded, 1);
}

}  // namespace table_editing_test
