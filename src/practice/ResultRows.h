#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>

class HomeworkInfo;
namespace ui {
class TableView;
struct IndexPath;
}  // namespace ui

namespace practice {

class ResultHub;

// The rows of the homework and my-scores hub: a homework's requirement and its lessons (two, then
// "more"), the website homework with its answer buttons, and the stored results with their scores;
// each tab shows a placeholder row while its list is empty.
class ResultRows {
public:
    explicit ResultRows(ResultHub& hub) : hub_(hub) {}
    int numberOfSections(ui::TableView&) const;
    int numberOfRows(ui::TableView&, int section) const;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) const;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path);

private:
    int lessonRows(const HomeworkInfo& homework) const;
    std::shared_ptr<ui::TableViewCell> websiteCell(ui::TableView& table, int row);
    std::shared_ptr<ui::TableViewCell> phoneCell(ui::TableView& table, ui::IndexPath path);
    std::shared_ptr<ui::TableViewCell> scoreCell(ui::TableView& table, int row);

    ResultHub& hub_;
};

}  // namespace practice
