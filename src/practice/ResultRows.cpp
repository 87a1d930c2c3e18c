/*
 * Answers the hub's table: how many sections and rows there are, how high each row is and which
 * cell fills it. The tab shown picks the branch, and the data is read from the hub on each call,
 * with no copy kept here. The phone homework tab has a section per homework, with the requirement
 * in row 0 and the lessons from row 1; the other tabs have a single section. An empty list counts
 * as one placeholder row, except for scores being edited, so the cell builders test for empty
 * before they index.
 */
#include "practice/ResultRows.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/Result.h"
#include "platform/ui/Button.h"
#include "platform/ui/TableView.h"
#include "practice/HubRows.h"
#include "practice/HubViews.h"
#include "practice/OtherHomeworkCells.h"
#include "practice/ResultCell.h"
#include "practice/ResultHub.h"
#include "practice/WorkLessonCell.h"
#include "practice/WorkRequireCell.h"

#include <algorithm>

namespace practice {

int ResultRows::lessonRows(const HomeworkInfo& homework) const
{
    const int lessons = static_cast<int>(homework.lessonCount());
    // Five lessons give 2 rows until isShowMore is set, then 5; one or two lessons show in full
    // either way.
    return homework.isShowMore || lessons <= 2 ? lessons : 2;
}

int ResultRows::numberOfSections(ui::TableView&) const
{
    // An empty list still gets one section, or the placeholder row would have nowhere to stand.
    return hub_.showType() == ResultHub::PhoneHomework ? std::max<int>(1, static_cast<int>(hub_.homeworkInfos().size())) : 1;
}

int ResultRows::numberOfRows(ui::TableView&, int section) const
{
    switch (hub_.showType()) {
    case ResultHub::PhoneHomework:
        // The added 1 is the requirement row: five folded lessons make 3 rows. The empty test
        // comes first because `section` 0 then has no homework behind it.
        return hub_.homeworkInfos().empty() ? 1 : 1 + lessonRows(*hub_.homeworkInfos()[static_cast<std::size_t>(section)]);
    case ResultHub::WebsiteHomework:
        return std::max<int>(1, static_cast<int>(hub_.otherHomeworkInfos().size()));
    default:
        return hub_.results().empty() ? (hub_.isEditStyleDelete() ? 0 : 1) : static_cast<int>(hub_.results().size());
    }
}

std::optional<double> ResultRows::heightForRow(ui::TableView&, ui::IndexPath path) const
{
    // Covers score rows, website rows and the placeholders. ResultCell lays itself out for the
    // same 130 and 80 points, with its grey line at 129 and 79, so the two have to change
    // together.
    if (hub_.showType() != ResultHub::PhoneHomework || hub_.homeworkInfos().empty()) return HubViews::size(130, 80);
    const HomeworkInfo& homework = *hub_.homeworkInfos()[static_cast<std::size_t>(path.section)];
    if (path.row == 0) return HubRows::requirementSize(homework.content).height + HubViews::size(110, 70);
    // Row 2 is the second lesson, the last one shown while folded. With three lessons it takes the
    // taller size until isShowMore is set. The 3 and the 2 here follow the limit in lessonRows().
    const bool carriesMore = homework.lessonCount() >= 3 && path.row == 2 && !homework.isShowMore;
    return carriesMore ? HubViews::size(166, 80) : HubViews::size(120, 60);
}

std::shared_ptr<ui::TableViewCell> ResultRows::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    switch (hub_.showType()) {
    case ResultHub::PhoneHomework: return phoneCell(table, path);
    case ResultHub::WebsiteHomework: return websiteCell(table, path.row);
    default: return scoreCell(table, path.row);
    }
}

std::shared_ptr<ui::TableViewCell> ResultRows::websiteCell(ui::TableView& table, int row)
{
    if (hub_.otherHomeworkInfos().empty()) return HubRows::websitePlaceholder();
    auto cell = std::dynamic_pointer_cast<OtherHomeworkCells>(table.dequeueReusableCell(OtherHomeworkCells::kIdentifier));
    if (!cell) {
        cell = std::make_shared<OtherHomeworkCells>();
        // The target is added just once, when the cell is made: a reused cell still has it, and
        // adding it on each fill would answer one tap several times. The weak pointer keeps the
        // button from holding the hub alive.
        auto weak = hub_.weakHub();
        cell->uploadAnswerButton().addTarget([weak](ui::Control& sender) {
            if (auto screen = weak.lock()) screen->uploadAnswers(sender);
        }, ui::TouchUpInside);
    }
    const OtherHomeworkInfo& homework = *hub_.otherHomeworkInfos()[static_cast<std::size_t>(row)];
    const std::int64_t id = ReplyValue::integerOfText(homework.otherId);
    // The stored results are read on this tab too: `kept` says that one of them answers this
    // homework. The homework's id is text and the result's a number, hence the conversion above.
    const bool kept = std::any_of(hub_.results().begin(), hub_.results().end(), [id](const auto& r) { return r->homeworkId == id; });
    HubRows::fillOtherHomework(*cell, homework, row, kept);
    return cell;
}

std::shared_ptr<ui::TableViewCell> ResultRows::phoneCell(ui::TableView& table, ui::IndexPath path)
{
    if (hub_.homeworkInfos().empty())
        return HubRows::phonePlaceholder(!DataSource::sharedDataSource()->appInfo()->userName.empty());
    const HomeworkInfo& homework = *hub_.homeworkInfos()[static_cast<std::size_t>(path.section)];
    if (path.row == 0) {
        auto cell = std::dynamic_pointer_cast<WorkRequireCell>(table.dequeueReusableCell(WorkRequireCell::kIdentifier));
        if (!cell) cell = std::make_shared<WorkRequireCell>();
        HubRows::fillRequirement(*cell, homework, path.section);
        return cell;
    }
    auto cell = std::dynamic_pointer_cast<WorkLessonCell>(table.dequeueReusableCell(WorkLessonCell::kIdentifier));
    if (!cell) {
        cell = std::make_shared<WorkLessonCell>();
        auto weak = hub_.weakHub();
        cell->moreButton().addTarget([weak](ui::Control& sender) {
            if (auto screen = weak.lock()) screen->showMoreLesson(sender);
        }, ui::TouchUpInside);
    }
    // Row 0 is the requirement, so row 1 shows lesson 0.
    HubRows::fillLesson(*cell, homework, static_cast<std::size_t>(path.row - 1));
    // Set on each fill, as a reused cell may come from another section. The tag travels with the
    // button that showMoreLesson() gets as its sender.
    cell->moreButton().setTag(path.section);
    return cell;
}

std::shared_ptr<ui::TableViewCell> ResultRows::scoreCell(ui::TableView& table, int row)
{
    if (hub_.results().empty()) return HubRows::scoresPlaceholder();
    auto cell = std::dynamic_pointer_cast<ResultCell>(table.dequeueReusableCell(ResultCell::kIdentifier));
    if (!cell) cell = std::make_shared<ResultCell>();
    HubRows::fillResult(*cell, *hub_.results()[static_cast<std::size_t>(row)], hub_.examTestScore());
    return cell;
}

}  // namespace practice
