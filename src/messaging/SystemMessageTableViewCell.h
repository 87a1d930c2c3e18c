#pragma once

#include "platform/ui/TableViewCell.h"

#include <cstdint>
#include <memory>

namespace ui {
class Label;
}

// A row of the system-messages menu: its title and a round badge with the unread count.
class SystemMessageTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SystemMessageTableViewCell";
    static constexpr double kRowHeight = 56;
    // The row's height on the current device (a tablet's is larger, as its type is).
    static double rowHeight();

    SystemMessageTableViewCell();

    ui::Label& titleLable() { return *titleLable_; }
    ui::Label& unReadLable() { return *unReadLable_; }
    // The badge: hidden for 0, else the number.
    void setContent(std::int64_t unReadNumber);

private:
    std::shared_ptr<ui::Label> titleLable_;
    std::shared_ptr<ui::Label> unReadLable_;
};
