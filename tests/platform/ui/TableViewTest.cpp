/*
 * Exercises a table through layout, cell reuse, selection, updates, swipe to delete and dragging.
 * A recording object supplies two sections of twenty rows and notes what the table tells it; the
 * tests act on the table directly or through drivers that tap, swipe and pull, then compare the
 * table, its cells and the records. Data is changed before the table is told, because a deletion
 * that the data does not bear out is expected to throw. Where layout or movement needs time, a
 * test lets the driver settle or advance before it looks.
 */
#include "platform/ui/FontMetrics.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "support/TableDriver.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace table_view_test {

using ui::IndexPath;

// Two sections of numbered rows; row heights, titles and selection are recorded or configurable.
struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    std::vector<std::vector<std::string>> data;
    std::vector<IndexPath> selected, deselected, displayed, committed;
    // Counts cells built because none could be reused. A cell from the reuse queue leaves it
    // unchanged, so a low number after scrolling shows that recycling works.
    int cellsMade = 0;
    bool editable = true;
    std::optional<IndexPath> refuse;

    int numberOfSections(ui::TableView&) override { return int(data.size()); }
    int numberOfRows(ui::TableView&, int s) override { return int(data[s].size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, IndexPath p) override
    {
        auto cell = t.dequeueReusableCell("row");
        if (!cell) {
            cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
            ++cellsMade;
        }
        cell->textLabel().setText(data[p.section][p.row]);
        return cell;
    }
    std::string titleForHeader(ui::TableView&, int s) override { return "Section " + std::to_string(s); }
    bool canEditRow(ui::TableView&, IndexPath) override { return editable; }
    void commitEditing(ui::TableView& t, ui::TableViewCellEditingStyle, IndexPath p) override
    {
        committed.push_back(p);
        // The row leaves the data before the table hears of it: deleteRows throws when the data
        // still has the row.
        data[p.section].erase(data[p.section].begin() + p.row);
        t.deleteRows({p});
    }
    std::optional<double> heightForRow(ui::TableView&, IndexPath p) override
    {
        // The first row alone has a height of its own. The empty answer leaves the others to the
        // table, which the layout test expects to make them 44.
        return p.section == 0 && p.row == 0 ? std::optional<double>(60) : std::nullopt;
    }
    std::optional<IndexPath> willSelectRow(ui::TableView&, IndexPath p) override
    {
        // An empty `refuse` equals no path, so by default each row may be selected. Returning no
        // path is what refuses a selection.
        return p == refuse ? std::nullopt : std::optional<IndexPath>(p);
    }
    void didSelectRow(ui::TableView&, IndexPath p) override { selected.push_back(p); }
    void didDeselectRow(ui::TableView&, IndexPath p) override { deselected.push_back(p); }
    void willDisplayCell(ui::TableView&, ui::TableViewCell&, IndexPath p) override { displayed.push_back(p); }
};

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Texts read section-row, such as "1-5", so an expected text names the place its row
        // started from.
        for (int s = 0; s < 2; ++s) {
            rows->data.emplace_back();
            for (int r = 0; r < 20; ++r) rows->data[s].push_back(std::to_string(s) + "-" + std::to_string(r));
        }
        auto screen = std::make_shared<ui::ViewController>();
        table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 440});
        table->setDataSource(rows);
        table->setDelegate(rows);
        screen->view().addSubview(table);
        ui.showRoot(screen);
    }

    testsupport::UiDriver ui;
    testsupport::TableDriver tables{ui};
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    std::shared_ptr<ui::TableView> table;
};

TEST_F(TableViewTest, LaysOutHeadersAndRowHeightsAndMakesCellsOnlyForRowsInSight)
{
    EXPECT_EQ(table->rectForHeader(0), (ui::Rect{0, 0, 320, 22}));
    EXPECT_EQ(table->rectForRow({0, 0}), (ui::Rect{0, 22, 320, 60}));
    EXPECT_EQ(table->rectForRow({0, 1}), (ui::Rect{0, 82, 320, 44}));
    // The first row ends at 22 + 60 = 82 and nineteen rows of 44 follow, which puts the second
    // header at 918.
    EXPECT_EQ(table->rectForHeader(1).minY(), 82 + 19 * 44);
    // Two headers, the tall row and the other 39 rows: 44 + 60 + 1716 = 1820.
    EXPECT_DOUBLE_EQ(table->contentSize().height, 2 * 22 + 60 + 39 * 44);
    // 440 points show the header, the 60-point row and rows 1..9 (row 9 starts at 82 + 8 * 44 = 434).
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 10u);
    EXPECT_EQ(rows->cellsMade, 10);
    // Row 12 starts at 82 + 11 * 44 = 566, below the 440 points in sight, so it has no cell and
    // the answer is null.
    EXPECT_EQ(table->cellForRow({0, 12}), nullptr);
    auto* label = dynamic_cast<ui::Label*>(table->headerView(0));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text(), "Section 0");
}

TEST_F(TableViewTest, SectionTitlesStandInsetAndGroupedSectionsHaveFullWidthEdges)
{
    auto* plainHeader = dynamic_cast<ui::Label*>(table->headerView(0));
    ASSERT_NE(plainHeader, nullptr);
    EXPECT_EQ(plainHeader->textInsets().left, 15);
    EXPECT_LT(ui::FontMetrics::shared().lineHeight(plainHeader->font()), table->rectForHeader(0).height())
        << "the title does not touch the top";

    auto grouped = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 440}, ui::TableViewStyle::Grouped);
    grouped->setDataSource(rows);
    ui.window().addSubview(grouped);
    grouped->reloadData();
    auto* header = dynamic_cast<ui::Label*>(grouped->headerView(0));
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->textInsets().left, 15);
    EXPECT_LT(header->font().size, 17);
    EXPECT_NE(header->textColor(), ui::Color::black());
    std::vector<double> edges;
    // The hairlines are picked out by shape: full width, at most one point high and not a cell.
    // Sorting them by position makes the checks independent of the order of the subviews.
    for (const auto& v : grouped->subviews())
        if (v->frame().width() == 320 && v->frame().height() <= 1 && !dynamic_cast<ui::TableViewCell*>(v.get()))
            edges.push_back(v->frame().minY());
    std::sort(edges.begin(), edges.end());
    ASSERT_EQ(edges.size(), 4u) << "top and bottom of both sections";
    // After sorting, the first two edges belong to section 0: its top line starts half a point
    // above the first row and its bottom line starts where the last row ends.
    EXPECT_DOUBLE_EQ(edges[0], grouped->rectForRow({0, 0}).minY() - 0.5);
    EXPECT_DOUBLE_EQ(edges[1], grouped->rectForRow({0, 19}).maxY());
    // The last row of a section ends on the section's hairline, not on its own inset line as well.
    grouped->scrollToRow({0, 19}, ui::TableViewScrollPosition::Middle, false);
    ui.settle();
    ASSERT_NE(grouped->cellForRow({0, 19}), nullptr);
    EXPECT_TRUE(grouped->cellForRow({0, 19})->isSeparatorHidden());
    EXPECT_FALSE(grouped->cellForRow({0, 18})->isSeparatorHidden());
    EXPECT_FALSE(table->cellForRow({0, 9})->isSeparatorHidden()) << "plain tables keep every line";
}

TEST_F(TableViewTest, RowsInSightAndRowsComingIntoSightTakeTheTablesSeparatorColour)
{
    EXPECT_FALSE(table->cellForRow({0, 0})->separatorColor.has_value()) << "the kit's grey by default";
    table->separatorColor = ui::Color::rgb(51, 51, 51);
    table->reloadData();
    ui.settle();
    EXPECT_EQ(table->cellForRow({0, 0})->separatorColor, ui::Color::rgb(51, 51, 51));
    // The check above covers rows that were already in sight; this one covers cells that come into
    // sight after the colour was set.
    table->scrollToRow({1, 5}, ui::TableViewScrollPosition::Middle, false);
    ui.settle();
    ASSERT_NE(table->cellForRow({1, 5}), nullptr);
    EXPECT_EQ(table->cellForRow({1, 5})->separatorColor, ui::Color::rgb(51, 51, 51));
}

TEST_F(TableViewTest, ReloadingSectionsOrRowsOfAShrunkTableBringsItsRowsBackIntoSight)
{
    const std::vector<std::pair<std::string, std::function<void(ui::TableView&)>>> reloads = {
        {"reloadSections", [](ui::TableView& t) { t.reloadSections({0, 1}); }},
        {"reloadRows", [](ui::TableView& t) { t.reloadRows({{0, 0}}); }},
    };
    for (const auto& [name, reload] : reloads) {
        SCOPED_TRACE(name);
        // In the second round the data has been refilled at the end of the loop, and the table
        // must take up its forty rows again before it can scroll down.
        table->reloadData();
        table->scrollToRow({1, 19}, ui::TableViewScrollPosition::Bottom, false);
        ASSERT_GT(table->contentOffset().y, 400);
        rows->data = {{"a", "b"}, {"c"}};
        // The sections shrink from 20 and 20 rows to 2 and 1, while reloadRows names a single row.
        // Unlike a deletion, which throws when the counts disagree, a reload is expected to take
        // up the new counts.
        reload(*table);
        ui.settle();
        // The content is now 22 + 60 + 44 + 22 + 44 = 192 points, less than the 440 in sight, so 0
        // is the one offset in range.
        EXPECT_DOUBLE_EQ(table->contentOffset().y, 0) << "the three rows fit: the table shows its top";
        EXPECT_EQ(tables.visibleTexts(*table), (std::vector<std::string>{"a", "b", "c"}));
        // Fills both sections up to twenty rows again for the next round; their texts no longer
        // matter there.
        for (auto& section : rows->data)
            for (int r = int(section.size()); r < 20; ++r) section.push_back(std::to_string(r));
    }
}

TEST_F(TableViewTest, ScrollingRecyclesCellsAndAReusedCellShowsItsNewRow)
{
    table->scrollToRow({1, 5}, ui::TableViewScrollPosition::Top, false);
    // The row starts at 940 + 5 * 44 = 1160. The largest offset is 1820 - 440 = 1380, so the row
    // can stand exactly at the top.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->rectForRow({1, 5}).minY());
    ASSERT_NE(table->cellForRow({1, 5}), nullptr);
    EXPECT_EQ(table->cellForRow({0, 0}), nullptr);
    EXPECT_LE(rows->cellsMade, 11);  // cells of rows gone from sight serve the new ones
    EXPECT_EQ(tables.visibleTexts(*table).front(), "1-5");
    table->scrollToRow({1, 19}, ui::TableViewScrollPosition::Middle, false);
    // Centring the last row would take an offset of 1798 - 220 = 1578, past the limit of 1380.
    EXPECT_DOUBLE_EQ(table->contentOffset().y, table->maximumOffset().y);  // clamped at the end
    EXPECT_EQ(tables.visibleTexts(*table).back(), "1-19");
    EXPECT_EQ(rows->displayed.back(), (IndexPath{1, 19}));
}

TEST_F(TableViewTest, TappingSelectsThroughTheDelegateAndAnotherRowDeselectsTheFirst)
{
    ASSERT_TRUE(tables.selectRow(*table, {0, 2}));
    ASSERT_TRUE(tables.selectRow(*table, {1, 3}));
    EXPECT_EQ(rows->selected, (std::vector<IndexPath>{{0, 2}, {1, 3}}));
    EXPECT_EQ(rows->deselected, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_TRUE(table->cellForRow({1, 3})->isSelected());
    rows->refuse = IndexPath{1, 4};
    // The tap counts as delivered although the delegate refuses the row. The old selection stays,
    // and row {1, 3} is not reported as deselected, as the count below confirms.
    ASSERT_TRUE(tables.selectRow(*table, {1, 4}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{1, 3}));
    table->deselectRow({1, 3}, true);
    EXPECT_FALSE(table->cellForRow({1, 3})->isSelected());
    EXPECT_EQ(rows->deselected.size(), 1u);  // deselecting in code does not ask the delegate
}

TEST_F(TableViewTest, ReloadAsksTheDataSourceAgainAndBatchUpdatesKeepOtherCells)
{
    rows->data[0][1] = "changed";
    table->reloadRows({{0, 1}});
    EXPECT_EQ(table->cellForRow({0, 1})->textLabel().text(), "changed");
    // The address is kept to tell the very same cell from another one showing the same text.
    ui::TableViewCell* third = table->cellForRow({0, 3});
    // The section now begins "new", "0-0", "0-2", "0-3". The deletion below names row 1 in the old
    // numbering and the insertion names row 0 in the new one.
    rows->data[0].erase(rows->data[0].begin() + 1);
    rows->data[0].insert(rows->data[0].begin(), "new");
    table->beginUpdates();
    table->deleteRows({{0, 1}});
    table->insertRows({{0, 0}});
    table->endUpdates();
    EXPECT_EQ(table->cellForRow({0, 3}), third);  // row 3 was deleted above and inserted above: same place
    EXPECT_EQ(table->cellForRow({0, 0})->textLabel().text(), "new");
    EXPECT_THROW(table->deleteRows({{0, 0}}), std::logic_error);  // the data still has the row
}

TEST_F(TableViewTest, SwipeToDeleteCommitsTheRowAndTheTableShrinks)
{
    // Pressing the button leads to commitEditing, which erases the row from the data and calls
    // deleteRows, so the count of 19 shows that the whole round trip worked.
    ASSERT_TRUE(tables.swipeAndPress(*table, {0, 2}, "Delete"));
    EXPECT_EQ(rows->committed, (std::vector<IndexPath>{{0, 2}}));
    EXPECT_EQ(table->numberOfRows(0), 19);
    EXPECT_EQ(table->cellForRow({0, 2})->textLabel().text(), "0-3");
    rows->editable = false;
    // The swipe itself still arrives; it is the answer of canEditRow that keeps the actions
    // closed.
    ASSERT_TRUE(ui.swipe(*table->cellForRow({0, 2}), ui::SwipeGestureRecognizer::Direction::Left));
    EXPECT_FALSE(table->cellForRow({0, 2})->isShowingActions());
}

TEST_F(TableViewTest, ADraggedTableReportsDraggingAndSettlesBackIntoRange)
{
    // Keeps the scroll callbacks in a single log, so that their order relative to each other is
    // tested as well.
    struct Events : Rows {
        std::vector<std::string> log;
        void scrollViewWillBeginDragging(ui::ScrollView&) override { log.push_back("begin"); }
        void scrollViewDidEndDragging(ui::ScrollView& s, bool decelerate) override
        {
            log.push_back((decelerate ? "end+settle " : "end ") + std::to_string(int(s.contentOffset().y)));
        }
        void scrollViewDidEndDecelerating(ui::ScrollView&) override { log.push_back("settled"); }
    };
    auto events = std::make_shared<Events>();
    events->data = rows->data;
    table->setDataSource(events);
    table->setDelegate(events);
    table->reloadData();
    // At the top, a pull of 80 takes the offset to -80, outside the range, so letting go must
    // start a movement back.
    ASSERT_TRUE(tables.pull(*table, 80));
    EXPECT_FALSE(table->isDragging());
    EXPECT_TRUE(table->isDecelerating());
    ui.advance(0.3);
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 0);
    EXPECT_EQ(events->log, (std::vector<std::string>{"begin", "end+settle -80", "settled"}));
    // The opposite pull ends at 100, between 0 and 1380, so the table stays where it was left.
    ASSERT_TRUE(tables.pull(*table, -100));
    EXPECT_DOUBLE_EQ(table->contentOffset().y, 100);
}

}  // namespace table_view_test
