#pragma once

#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/TableView.h"
#include "platform/ui/evkit/SelectionViewDelegate.h"

#include <memory>
#include <string>
#include <vector>

// A full-screen pop-up listing texts over a dimmed backdrop: tapping a row closes it and reports the row;
// tapping outside the list closes it without a choice. The owner adds it to a parent view.
class SelectionView : public ui::View,
                      public ui::TableViewDataSource,
                      public ui::TableViewDelegate,
                      public ui::GestureRecognizerDelegate {
public:
    static constexpr const char* kCellIdentifier = "myCell";

    static std::shared_ptr<SelectionView> make(std::vector<std::string> texts);

    ui::TableView& tableView() { return *table_; }
    const std::vector<std::string>& dataArray() const { return data_; }
    // Held strongly.
    void setDelegate(std::shared_ptr<SelectionViewDelegate> delegate) { delegate_ = std::move(delegate); }
    // Removes the pop-up from its parent; the delegate is not told.
    void hide();

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(data_.size()); }
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    void didSelectRow(ui::TableView& table, ui::IndexPath path) override;
    bool gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch) override;
    std::string describe() const override { return "SelectionView"; }

    // Use make(): the list needs the pop-up as a shared object.
    explicit SelectionView(std::vector<std::string> texts);

private:
    void connect();

    std::shared_ptr<ui::TableView> table_;
    std::vector<std::string> data_;
    std::shared_ptr<SelectionViewDelegate> delegate_;
};
