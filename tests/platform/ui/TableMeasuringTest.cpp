/*
 * Checks which row heights a table asks its delegate for when it changes, and that the places it
 * then gives its rows match a table measured from scratch. One object is both data source and
 * delegate: a test edits its data first, tells the table second, then reads the recorded height
 * questions. The layout helper builds a second table on the same object and compares the two rect
 * by rect. An update that disagrees with the data is expected to throw std::logic_error and leave
 * the row count and content height as they were.
 */
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "support/TableDriver.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace table_measuring_test {

using ui::IndexPath;

// A long list and a short one under it, whose rows are as tall as their texts say; every height the table
// asks for is recorded.
struct MeasuredRows : ui::TableViewDataSource, ui::TableViewDelegate {
    // One inner vector per section. No text may be empty, since heightOf reads the last character.
    std::vector<std::vector<std::string>> data;
    // Paths in the order they were asked about. The fresh comparison table adds to this record
    // too, so a test clears it right before the step it measures.
    std::vector<IndexPath> asked;

    // The last character picks 20, 29, 38 or 47. The digit 3 has code 51 and 51 % 4 is 3, so a
    // text ending in 3 gets 20 + 3 * 9 = 47. Neighbouring numbered rows differ in height, so a row
    // that takes its neighbour's height shows up as a wrong rect.
    static double heightOf(const std::string& text) { return 20 + (text.back() % 4) * 9; }

    int numberOfSections(ui::TableView&) override { return int(data.size()); }
    int numberOfRows(ui::TableView&, int s) override { return int(data[s].size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& t, IndexPath p) override
    {
        auto cell = t.dequeueReusableCell("row");
        if (!cell) cell = ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
        cell->textLabel().setText(data[p.section][p.row]);
        return cell;
    }
    std::string titleForHeader(ui::TableView&, int s) override { return "Section " + std::to_string(s); }
    std::optional<double> heightForRow(ui::TableView&, IndexPath p) override
    {
        asked.push_back(p);
        return heightOf(data[p.section][p.row]);
    }
};

// Runs up to but not including first + count: rowsOf(0, 5000, 100) gives rows 5000 to 5099,
// ascending, which is the order the tests expect the heights to be asked in.
std::vector<IndexPath> rowsOf(int section, int first, int count)
{
    std::vector<IndexPath> paths;
    for (int r = first; r < first + count; ++r) paths.push_back({section, r});
    return paths;
}

std::vector<std::string> texts(const std::string& prefix, int count)
{
    std::vector<std::string> made;
    for (int i = 0; i < count; ++i) made.push_back(prefix + std::to_string(i));
    return made;
}

class TableMeasuringTest : public ::testing::Test {
protected:
    // The first test also calls this by hand to restart between cases, so it assigns the data
    // instead of appending and builds a new table. The rows object and its record live on from
    // case to case.
    void SetUp() override
    {
        rows->data = {texts("long ", kLong), texts("short ", 5)};
        auto screen = std::make_shared<ui::ViewController>();
        table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 440});
        table->setDataSource(rows);
        table->setDelegate(rows);
        screen->view().addSubview(table);
        ui.showRoot(screen);
    }

    // The table in the same places as a table that measured everything afresh, row by row, a point in each row
    // finds it, and each cell in sight shows its row.
    void expectLaidOutAsAFreshTable()
    {
        for (const IndexPath& path : table->indexPathsForVisibleRows())
            EXPECT_EQ(table->cellForRow(path)->textLabel().text(), rows->data[path.section][path.row]);
        // Same frame and same data object, so what differs is how the heights came about: this
        // table measures in reloadData, while the other one has gone through an update.
        auto fresh = ui::make<ui::TableView>(table->frame());
        fresh->setDataSource(rows);
        fresh->setDelegate(rows);
        fresh->reloadData();
        // An ASSERT ends this helper at the first difference, before the loops index sections or
        // rows that one table lacks, or report thousands of rows after a single shift. It does not
        // end the calling test.
        ASSERT_EQ(table->numberOfSections(), fresh->numberOfSections());
        EXPECT_DOUBLE_EQ(table->contentSize().height, fresh->contentSize().height);
        for (int s = 0; s < fresh->numberOfSections(); ++s) {
            EXPECT_EQ(table->rectForHeader(s), fresh->rectForHeader(s));
            ASSERT_EQ(table->numberOfRows(s), fresh->numberOfRows(s));
            for (int r = 0; r < fresh->numberOfRows(s); ++r) {
                const Rect rect = table->rectForRow({s, r});
                ASSERT_EQ(rect, fresh->rectForRow({s, r})) << s << "/" << r;
                // Goes the other way, from a point to a path, so the search by position is tested
                // along with the rects.
                ASSERT_EQ(table->indexPathForRowAtPoint({10, rect.midY()}), (IndexPath{s, r}));
            }
        }
    }

    using Rect = ui::Rect;
    static constexpr int kLong = 10000;
    testsupport::UiDriver ui;
    // Built from the driver above, so it must stay declared after it: members are initialised in
    // declaration order.
    testsupport::TableDriver tables{ui};
    std::shared_ptr<MeasuredRows> rows = std::make_shared<MeasuredRows>();
    std::shared_ptr<ui::TableView> table;
};

TEST_F(TableMeasuringTest, AnUpdateAsksTheHeightsOfTheRowsItInsertsOrReloadsAndNoOthers)
{
    // Each entry holds a name, an update that edits the data and then tells the table, and the
    // paths whose heights should be asked, numbered as they stand after the update. Deletions
    // expect none.
    const std::vector<std::tuple<std::string, std::function<void(ui::TableView&)>, std::vector<IndexPath>>> updates{
        {"one row appended to ten thousand",
         [&](ui::TableView& t) {
             rows->data[0].push_back("appended");
             t.insertRows({{0, kLong}});
         },
         {{0, kLong}}},
        {"a hundred rows inserted in the middle",
         [&](ui::TableView& t) {
             const auto added = texts("middle ", 100);
             rows->data[0].insert(rows->data[0].begin() + 5000, added.begin(), added.end());
             t.insertRows(rowsOf(0, 5000, 100));
         },
         rowsOf(0, 5000, 100)},
        {"a hundred rows deleted in the middle",
         [&](ui::TableView& t) {
             rows->data[0].erase(rows->data[0].begin() + 4000, rows->data[0].begin() + 4100);
             t.deleteRows(rowsOf(0, 4000, 100));
         },
         {}},
        {"the first row deleted",
         [&](ui::TableView& t) {
             rows->data[0].erase(rows->data[0].begin());
             t.deleteRows({{0, 0}});
         },
         {}},
        {"rows deleted and inserted in one batch, given in any order",
         [&](ui::TableView& t) {
             // Row 7 goes before row 2 so that both indexes still mean the old rows, and the
             // insertions run upwards so that 3 and 9000 are final places. The table gets both
             // pairs backwards, deletions in the old numbering and insertions in the new, and must
             // still ask about 3 before 9000.
             rows->data[0].erase(rows->data[0].begin() + 7);
             rows->data[0].erase(rows->data[0].begin() + 2);
             rows->data[0].insert(rows->data[0].begin() + 3, "early");
             rows->data[0].insert(rows->data[0].begin() + 9000, "late");
             t.beginUpdates();
             t.insertRows({{0, 9000}, {0, 3}});
             t.deleteRows({{0, 7}, {0, 2}});
             t.endUpdates();
         },
         {{0, 3}, {0, 9000}}},
        {"a row of the short list inserted",
         [&](ui::TableView& t) {
             rows->data[1].insert(rows->data[1].begin() + 2, "inserted 2");
             t.insertRows({{1, 2}});
         },
         {{1, 2}}},
        {"one row reloaded taller",
         [&](ui::TableView& t) {
             // "long 300" is 20 tall and "reloaded 3" is 47, so the rows below must move down by
             // 27.
             rows->data[0][300] = "reloaded 3";
             t.reloadRows({{0, 300}});
         },
         {{0, 300}}},
        {"a section inserted between the two",
         [&](ui::TableView& t) {
             rows->data.insert(rows->data.begin() + 1, texts("between ", 3));
             t.insertSections({1});
         },
         rowsOf(1, 0, 3)},
        {"a section inserted on top",
         [&](ui::TableView& t) {
             rows->data.insert(rows->data.begin(), texts("top ", 2));
             t.insertSections({0});
         },
         rowsOf(0, 0, 2)},
        {"the short list's section deleted",
         [&](ui::TableView& t) {
             rows->data.pop_back();
             t.deleteSections({1});
         },
         {}},
        {"the short list reloaded",
         [&](ui::TableView& t) {
             rows->data[1].push_back("more 1");
             t.reloadSections({1});
         },
         rowsOf(1, 0, 6)},
    };
    for (const auto& [name, update, expected] : updates) {
        SCOPED_TRACE(name);
        SetUp();
        // Lets the first layout ask its heights before the record is cleared, so that what is
        // recorded next comes from the update alone.
        ui.settle();
        rows->asked.clear();
        update(*table);
        // Nothing settles in between, so the heights must be asked within the update call itself.
        EXPECT_EQ(rows->asked, expected);
        rows->asked.clear();
        expectLaidOutAsAFreshTable();
    }
}

TEST_F(TableMeasuringTest, ReloadingTheDataOrAnotherWidthAsksEveryHeight)
{
    ui.settle();
    rows->asked.clear();
    table->reloadData();
    // 10000 + 5 = 10005 questions, one for each row whether in sight or not.
    EXPECT_EQ(rows->asked.size(), std::size_t(kLong + 5));
    rows->asked.clear();
    table->setFrame({0, 0, 300, 440});
    ui.settle();
    EXPECT_EQ(rows->asked.size(), std::size_t(kLong + 5)) << "heights may follow the width";
}

TEST_F(TableMeasuringTest, RowsAboveAChangeKeepTheirCellsAndPlacesAndRowsBelowMoveOn)
{
    table->scrollToRow({0, 500}, ui::TableViewScrollPosition::Top, false);
    ui.settle();
    ui::TableViewCell* top = table->cellForRow({0, 500});
    ASSERT_NE(top, nullptr);
    const Rect above = table->rectForRow({0, 500});
    const Rect below = table->rectForRow({0, 503});
    rows->data[0].insert(rows->data[0].begin() + 502, "new 1");
    table->insertRows({{0, 502}});
    ui.settle();
    EXPECT_EQ(table->cellForRow({0, 500}), top);
    EXPECT_EQ(table->rectForRow({0, 500}), above);
    // The old row 503 is now row 504, lower by the height of "new 1": the digit 1 has code 49, 49
    // % 4 is 1, so 29 points.
    EXPECT_DOUBLE_EQ(table->rectForRow({0, 504}).minY(), below.minY() + MeasuredRows::heightOf("new 1"));
    // Row 500 stands at the top, so indexes 0 and 1 are rows 500 and 501, index 2 is the new row
    // and the old row 502 follows it.
    EXPECT_EQ(tables.visibleTexts(*table)[2], "new 1");
    EXPECT_EQ(tables.visibleTexts(*table)[3], "long 502");
}

TEST_F(TableMeasuringTest, AnUpdateThatDoesNotMatchTheDataIsRefusedAndChangesNothing)
{
    ui.settle();
    const double height = table->contentSize().height;
    // Each case changes the data as its update says, and puts it back once the update is refused.
    const std::vector<std::tuple<std::string, std::function<void()>, std::function<void()>>> wrong{
        {"a row past the end", [&] { rows->data[0].pop_back(); }, [&] { table->deleteRows({{0, kLong}}); }},
        {"the same row twice", [&] { rows->data[0].resize(kLong - 2); }, [&] { table->deleteRows({{0, 4}, {0, 4}}); }},
        {"a section the table lacks", [] {}, [&] { table->insertRows({{2, 0}}); }},
        {"an insertion the data does not have", [] {}, [&] { table->insertRows({{0, 3}}); }},
        {"a section past the end", [&] { rows->data.emplace_back(); }, [&] { table->insertSections({5}); }},
    };
    const auto all = rows->data;
    // In three cases the counts agree with the data, so the paths themselves must give the
    // refusal: 9999 rows are left but the path is 10000, 9998 are left but row 4 is named twice,
    // and there are three sections but the new one is numbered 5.
    for (const auto& [name, change, update] : wrong) {
        SCOPED_TRACE(name);
        change();
        EXPECT_THROW(update(), std::logic_error);
        rows->data = all;
        EXPECT_EQ(table->numberOfRows(0), kLong);
        EXPECT_DOUBLE_EQ(table->contentSize().height, height);
    }
}

} // namespace table_measuring_test
