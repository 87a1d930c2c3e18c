#pragma once

#include "messaging/NoticeRecord.h"
#include "platform/ui/TableViewCell.h"

#include <memory>

namespace ui {
class Label;
}

// A system-news row: the news text over as many lines as it needs (the application frame's width less 75
// points) and its time beside it.
class SystemDynamicTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "SystemDynamicTableViewCell";
    static constexpr double kTextMargin = 75;
    static constexpr double kPadding = 16;
    // The margin and padding on the current device (a tablet's are larger, as its type is).
    static double textMargin();
    static double padding();

    SystemDynamicTableViewCell();

    // The text's height plus 16, at least 56.
    static double heightWithContent(const NoticeRecord& record);
    void setContent(const NoticeRecord& record);

    ui::Label& dynamicDescriptionLable() { return *dynamicDescriptionLable_; }
    ui::Label& dynamicTimeLable() { return *dynamicTimeLable_; }
    // The text label's height (the row height less 16).
    double heightConstraint() const { return heightConstraint_; }

private:
    std::shared_ptr<ui::Label> dynamicDescriptionLable_;
    std::shared_ptr<ui::Label> dynamicTimeLable_;
    double heightConstraint_ = 0;
};
