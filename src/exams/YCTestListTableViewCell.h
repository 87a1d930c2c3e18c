#pragma once

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A row of the exam-book list: the book's name over a grey line.
class YCTestListTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCTestListTableViewCell";
    YCTestListTableViewCell();

    ui::Label& listNameLabel() { return *name_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> name_;
    std::shared_ptr<ui::ImageView> line_;
};
