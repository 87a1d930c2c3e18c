#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

// A line of the confirm dialog: one centred text, no selection look.
class YCConfirmTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kIdentifier = "YCConfirmTableViewCell";
    YCConfirmTableViewCell();

    ui::Label& titleLable() { return *title_; }
    void layoutSubviews() override;

private:
    std::shared_ptr<ui::Label> title_;
};
