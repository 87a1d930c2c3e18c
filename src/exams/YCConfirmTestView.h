#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/View.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

// The dialog that asks before a test starts: a fixed table with one YCConfirmTableViewCell per text, Done raising
// kDoneEvent with {"index": the row of the paper} and Cancel raising kCancelEvent.
class YCConfirmTestView : public ui::View, public ui::TableViewDataSource {
public:
    static constexpr const char* kDoneEvent = "kRouterEventConfirmTestViewEventNameDone";
    static constexpr const char* kCancelEvent = "kRouterEventConfirmTestViewEventNameCancel";

    explicit YCConfirmTestView(ui::Rect frame);
    static std::shared_ptr<YCConfirmTestView> make(ui::Rect frame);

    // Replaces the lines when given; the title is not shown.
    void setContentWithDataArray(const std::optional<std::vector<std::string>>& lines, const std::string& paperTitle);
    const std::vector<std::string>& dataArray() const { return dataArray_; }
    std::optional<ui::IndexPath> index;

    ui::TableView& tableView() { return *table_; }
    ui::Button& doneButton() { return *done_; }
    ui::Button& cancelButton() { return *cancel_; }
    void layoutSubviews() override;

    int numberOfRows(ui::TableView&, int) override { return static_cast<int>(dataArray_.size()); }
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;

private:
    void build();

    std::vector<std::string> dataArray_;
    std::shared_ptr<ui::View> content_;
    std::shared_ptr<ui::Label> paperListLabel_;
    std::shared_ptr<ui::TableView> table_;
    std::shared_ptr<ui::Button> done_, cancel_;
};
