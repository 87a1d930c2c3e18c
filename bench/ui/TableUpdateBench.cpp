// A row inserted into a table of N rows and deleted again, at the end (a chat's new text) or in the middle, with
// the table's cells in sight: the cost should not grow with N, since only the named rows are measured and only
// the rows below move. Each row's height comes from the delegate, which counts the heights it is asked.
#include "platform/ui/TableView.h"

#include <benchmark/benchmark.h>

#include <memory>

namespace {

struct Rows : ui::TableViewDataSource, ui::TableViewDelegate {
    int count = 0;
    long heightsAsked = 0;

    int numberOfRows(ui::TableView&, int) override { return count; }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath) override
    {
        auto cell = table.dequeueReusableCell("row");
        return cell ? cell : ui::make<ui::TableViewCell>(ui::TableViewCellStyle::Default, "row");
    }
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override
    {
        ++heightsAsked;
        return 40 + path.row % 3 * 10;
    }
};

void insertAndDelete(benchmark::State& state, bool atEnd)
{
    auto rows = std::make_shared<Rows>();
    rows->count = static_cast<int>(state.range(0));
    auto table = ui::make<ui::TableView>(ui::Rect{0, 0, 320, 568});
    table->setDataSource(rows);
    table->setDelegate(rows);
    table->reloadData();
    table->layoutSubviews();
    table->scrollToRow({0, rows->count - 1}, ui::TableViewScrollPosition::Bottom, false);
    rows->heightsAsked = 0;
    for (auto _ : state) {
        const ui::IndexPath path{0, atEnd ? rows->count : rows->count / 2};
        ++rows->count;
        table->insertRows({path});
        --rows->count;
        table->deleteRows({path});
    }
    state.counters["heights asked per update"] =
        benchmark::Counter(double(rows->heightsAsked) / double(2 * state.iterations()));
}

void BM_RowAtTheEnd(benchmark::State& state) { insertAndDelete(state, true); }
void BM_RowInTheMiddle(benchmark::State& state) { insertAndDelete(state, false); }

BENCHMARK(BM_RowAtTheEnd)->Arg(1000)->Arg(10000)->Arg(50000);
BENCHMARK(BM_RowInTheMiddle)->Arg(1000)->Arg(10000)->Arg(50000);

} // namespace
