#pragma once

#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/ViewController.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

class ListenEditCell;
namespace ui {
class Button;
class TableView;
} // namespace ui

// The organiser of the pupil's listening materials: the list with a check box per row; the ticked materials
// are deleted (their MP3s with them) or stuck to the top. Either action stores the list at once and, when
// something was ticked, goes back to the list; with nothing ticked a hint says so for a second. Back clears
// the ticks and stores nothing.
class ListenEditViewController : public ui::ViewController, public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    static constexpr const char* kNothingTicked = "未选中任何资料";
    static constexpr double kHintSeconds = 1.0;

    ListenEditViewController();

    ui::TableView& tableView() { return view(), *tableView_; }
    ui::Button& deleteBtn() { return view(), *deleteBtn_; }
    ui::Button& stickBtn() { return view(), *stickBtn_; }
    std::size_t selectedCount() const { return selectedCount_; }

    // Actions.
    void deleteBtnClick();
    void stickBtnClick();
    void popClick();

    int numberOfRows(ui::TableView&, int) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    std::shared_ptr<ListenEditViewController> self();
    // Back to the list when something was ticked, else the hint.
    void finish();
    void showHUD(const std::string& text);

    std::size_t selectedCount_ = 0;
    std::shared_ptr<ui::TableView> tableView_;
    std::shared_ptr<ui::Button> deleteBtn_, stickBtn_;
    std::shared_ptr<ListenEditCell> measuringCell_;
};
