#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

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
    // The name on one line, or on two before its end is cut.
    void setBookName(const std::string& name);
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> name_;
};
