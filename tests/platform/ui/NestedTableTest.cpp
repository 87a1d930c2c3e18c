// A table inside a table's cell, as the test player's choice rows have: touches reach the inner rows, the
// outer row stays unselected, and both tables reuse their cells as the outer one scrolls.
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "support/TableDriver.h"

#include <gtest/gtest.h>

namespace nested_table_test {

using ui::IndexPath;

// The inner rows of one outer row: "<outer>.<inner>".
struct InnerRows : ui::TableViewDataSource, ui::TableViewDelegate {
    // Set by the outer data source before it reloads the inner table. It becomes the first half of
    // each text and of each recorded selection, so row 1 in outer row 2 reads "2.1".
    int outer = -1;
    int cellsMade = 0;
    // Pairs of (outer row, inner row). The list lives as long as the outer cell does, so it can
    // hold picks from several outer rows once the cell has been reused.
    std::vector<std::pair<int, int>> selected;
    int numberOfRows(ui::TableView&, int) override { return 3; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, IndexPath p) override
    {
        auto cell = t.dequeueReusableCell("inner");
        if (!cell) {
            cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "inner");
            ++cellsMade;
        }
        // The text is set on every call, for new and reused cells alike. A reused cell would
        // otherwise still show the number of the outer row it served before.
        cell->textLabel().setText(std::to_string(outer) + "." + std::to_string(p.row));
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView&, IndexPath) override { return 30; }
    void didSelectRow(ui::TableView&, IndexPath p) override { selected.emplace_back(outer, p.row); }
};

// An outer cell holding its inner table.
struct OuterCell : ui::TableViewCell {
    // The two members declared below are built by their initialisers before this body runs, so
    // both can be used here.
    OuterCell() : TableViewCell(ui::TableViewCellStyle::Default, "outer")
    {
        inner->scrollEnabled = false;
        inner->setDataSource(rows);
        inner->setDelegate(rows);
        contentView().addSubview(inner);
    }
    void layoutSubviews() override
    {
        TableViewCell::layoutSubviews();
        // The base class lays out first, so the content view's width is current. The 10 points
        // left free above are the outer row's own strip, and 90 points hold three inner rows of
        // 30, which fills the outer height of 100.
        inner->setFrame({0, 10, contentView().bounds().size.width, 90});
    }
    std::shared_ptr<InnerRows> rows = std::make_shared<InnerRows>();
    std::shared_ptr<ui::TableView> inner = ui::make<ui::TableView>();
};

struct OuterRows : ui::TableViewDataSource, ui::TableViewDelegate {
    std::vector<OuterCell*> made;
    std::vector<IndexPath> selected;
    int numberOfRows(ui::TableView&, int) override { return 30; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, IndexPath p) override
    {
        // The cast holds because cells under the id "outer" are made just below, as OuterCell.
        auto cell = std::static_pointer_cast<OuterCell>(t.dequeueReusableCell("outer"));
        if (!cell) {
            cell = std::make_shared<OuterCell>();
            made.push_back(cell.get());
        }
        // The number must be in place before the reload, because the inner rows read it when they
        // build their texts.
        cell->rows->outer = p.row;
        cell->inner->reloadData();
        return cell;
    }
    std::optional<double> heightForRow(ui::TableView&, IndexPath) override { return 100; }
    void didSelectRow(ui::TableView&, IndexPath p) override { selected.push_back(p); }
};

class NestedTableTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto screen = std::make_shared<ui::ViewController>();
        table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 440});
        table->setDataSource(outer);
        table->setDelegate(outer);
        screen->view().addSubview(table);
        ui.showRoot(screen);
    }
    // The result is dereferenced unchecked, so the row must have a cell at that moment: scroll to
    // it first.
    OuterCell& cellOf(int row) { return *static_cast<OuterCell*>(table->cellForRow({0, row})); }

    testsupport::UiDriver ui;
    testsupport::TableDriver tables{ui};
    std::shared_ptr<OuterRows> outer = std::make_shared<OuterRows>();
    std::shared_ptr<ui::TableView> table;
};

TEST_F(NestedTableTest, ATouchOnAnInnerRowSelectsItAndNotTheOuterRow)
{
    ASSERT_TRUE(tables.selectRow(*cellOf(2).inner, {0, 1}));
    EXPECT_EQ(cellOf(2).rows->selected, (std::vector<std::pair<int, int>>{{2, 1}}));
    EXPECT_TRUE(outer->selected.empty());
    EXPECT_FALSE(table->indexPathForSelectedRow());
    // The outer row's own strip above its inner table still selects the outer row.
    ASSERT_TRUE(ui.tapAt(table->convertPointTo({160, table->rectForRow({0, 3}).minY() + 5}, nullptr)));
    EXPECT_EQ(outer->selected, (std::vector<IndexPath>{{0, 3}}));
}

TEST_F(NestedTableTest, ScrollingReusesOuterCellsAndTheirInnerRowsShowTheNewRow)
{
    // Row 25 starts at 2500 points and the offset can go up to 30 * 100 - 440 = 2560, so it does
    // reach the top. Rows 25 to 29 are then in sight.
    table->scrollToRow({0, 25}, ui::TableViewScrollPosition::Top, false);
    table->layoutIfNeeded();
    // A window of 440 points touches at most six rows of 100 points at a time, so more cells than
    // that would mean that new ones were made while old ones lay idle.
    EXPECT_LE(outer->made.size(), 6u) << "outer cells gone from sight serve the new rows";
    for (ui::TableViewCell* cell : table->visibleCells()) {
        auto& nested = static_cast<OuterCell&>(*cell);
        nested.inner->layoutIfNeeded();
        const int row = table->indexPathForCell(*cell)->row;
        EXPECT_EQ(tables.visibleTexts(*nested.inner),
                  (std::vector<std::string>{std::to_string(row) + ".0", std::to_string(row) + ".1",
                                            std::to_string(row) + ".2"}));
        // Each outer cell made its three inner cells for its first row. The reload for a later row
        // must take them back by their id, which leaves the count at 3.
        EXPECT_EQ(nested.rows->cellsMade, 3) << "the inner table reuses its own three cells";
    }
    ASSERT_TRUE(tables.selectRow(*cellOf(26).inner, {0, 2}));
    EXPECT_EQ(cellOf(26).rows->selected.back(), (std::pair<int, int>{26, 2}));
}

}  // namespace nested_table_test
