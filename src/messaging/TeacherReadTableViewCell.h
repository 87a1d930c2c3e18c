#pragma once

#include "messaging/NoticeRecord.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

namespace ui {
class Label;
}

// A teacher-marking row: "你的'%@'作业已批阅" with the homework's title over as many lines as it needs (the
// application frame's width less 25 points), and under it "批阅老师:%@" and the time.
class TeacherReadTableViewCell : public ui::TableViewCell {
public:
    static constexpr const char* kReuseIdentifier = "TeacherReadTableViewCell";
    static constexpr double kTextMargin = 25;
    static constexpr double kPadding = 35;
    // The margin and padding on the current device (a tablet's are larger, as its type is).
    static double textMargin();
    static double padding();

    TeacherReadTableViewCell();

    // "你的'%@'作业已批阅" filled with the record's subject.
    static std::string description(const NoticeRecord& record);
    // The text's height plus 35, at least 56.
    static double heightWithContent(const NoticeRecord& record);
    void setContent(const NoticeRecord& record);

    ui::Label& readDescriptionLable() { return *readDescriptionLable_; }
    ui::Label& teacherNameLable() { return *teacherNameLable_; }
    ui::Label& readTimelable() { return *readTimelable_; }
    // The text label's height (the row height less 35).
    double heightConstraint() const { return heightConstraint_; }

private:
    std::shared_ptr<ui::Label> readDescriptionLable_;
    std::shared_ptr<ui::Label> teacherNameLable_;
    std::shared_ptr<ui::Label> readTimelable_;
    double heightConstraint_ = 0;
};
