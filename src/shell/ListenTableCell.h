#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Label;
}

// A book of the extensive-listening list: a book icon and the book name.
class ListenTableCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "listenCell";
    static double rowHeight();

    ListenTableCell();

    ui::Label& bookNameLabel() { return *name_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> name_;
};
