#pragma once

#include "platform/ui/View.h"

#include <memory>
#include <string>

namespace ui {
class Label;
class TableView;
} // namespace ui

// The section title of the registration form: a transparent view with one grey label 20 points from the left.
// The kit's plain-table headers scroll with their rows, so the header needs no placement of its own.
class TableHeaderView : public ui::View {
public:
    TableHeaderView();

    unsigned section = 0;
    std::weak_ptr<ui::TableView> tableView;
    const std::string& title() const;
    void setTitle(std::string title);
    ui::Label& contentTitle() { return *label_; }

    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> label_;
};
