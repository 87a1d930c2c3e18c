/*
 * Feeds the question table from the paper model in one of two modes, told apart by whether exam_
 * is set: one group with row records, or all groups as sections. Row 0 of a section is the title
 * and row n shows item n - 1 of the list picked by the group's type. Row count, cell and height
 * each derive the group and type anew, so a type added to one must be added to the others. The
 * show methods change only this object's state; nothing here reloads the ui table.
 */
#include "exams/player/TestQuestionTable.h"

#include "exams/paper/PaperValues.h"
#include "exams/rows/YCBlankTitelLongTableViewCell.h"
#include "exams/rows/YCBlankTitelShotTableViewCell.h"
#include "exams/rows/YCExamBlankTableViewCell.h"
#include "exams/rows/YCExamGroupTableViewCell.h"
#include "exams/rows/YCVoiceSelectedTableViewCell.h"
#include "exams/rows/YCVoiceUnselectedTableViewCell.h"
#include "exams/views/YCHeight.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"

namespace {

// Each "###" shrinks to one space, so the search goes on one character later: "a###b" becomes "a
// b", and "######" becomes two spaces.
std::string withOneBlank(std::string text)
{
    for (auto at = text.find("###"); at != std::string::npos; at = text.find("###", at + 1)) text.replace(at, 3, " ");
    return text;
}

// Falls back to a new cell when the table has none to reuse or hands back another type. A reused
// cell may still show its old content, so callers must set everything they show.
template <typename Cell>
std::shared_ptr<Cell> reused(ui::TableView& table, const std::string& identifier)
{
    if (auto cell = std::dynamic_pointer_cast<Cell>(table.dequeueReusableCell(identifier))) return cell;
    auto cell = std::make_shared<Cell>();
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    return cell;
}

} // namespace

// The cell's callback names only the answer and the item; one such object per group supplies the
// missing group id.
class TestQuestionTable::GroupChoices : public YCQuestionTableViewCellDelegate {
public:
    GroupChoices(std::string groupId, Chosen chosen) : groupId_(std::move(groupId)), chosen_(std::move(chosen)) {}
    void getAnswerWithAnswer(const std::string& answer, const std::string& titleId) override
    {
        if (chosen_) chosen_(groupId_, titleId, answer);
    }

private:
    std::string groupId_;
    Chosen chosen_;
};

TestQuestionTable::TestQuestionTable(std::weak_ptr<ui::TextFieldDelegate> fields, Chosen chosen,
                                     std::function<void()> dragged)
    : fields_(std::move(fields)), chosen_(std::move(chosen)), dragged_(std::move(dragged))
{
}

void TestQuestionTable::showGroup(std::shared_ptr<YCExamGroupModel> group, std::vector<YCGroupTimeModel> records)
{
    // exam_ decides the mode, so a leftover paper would hide the new group.
    exam_.reset();
    group_ = std::move(group);
    records_ = std::move(records);
    currentRow_ = 0;
}

void TestQuestionTable::showAllGroups(std::shared_ptr<YCExamModel> exam)
{
    exam_ = std::move(exam);
    group_.reset();
    records_.clear();
    currentRow_ = 0;
}

// The section is ignored in the one-group mode, where the result is null until showGroup() has
// been given a group; callers must test for null.
std::shared_ptr<YCExamGroupModel> TestQuestionTable::groupOfSection(int section) const
{
    if (!exam_) return group_;
    if (section < 0 || section >= static_cast<int>(exam_->groupList.size())) return nullptr;
    return exam_->groupList[static_cast<std::size_t>(section)];
}

int TestQuestionTable::getNumberOfCellWithGroup(const YCExamGroupModel* group)
{
    if (!group) return 0;
    const auto& type = group->groupType;
    if (type == "1") return static_cast<int>(group->chooseList.size());
    if (type == "4") return static_cast<int>(group->blankList.size());
    if (type == "5") return static_cast<int>(group->repeatList.size());
    if (type == "6") return static_cast<int>(group->questionList.size());
    if (type == "7") return static_cast<int>(group->topicList.size());
    return 0;
}

// Numbering offset for choice items across the paper: with choose lists of 5, 0 and 3 items,
// section 2 starts after 5. A section past the end gets the total, 8 here. Lists are counted
// whatever the group's type.
long TestQuestionTable::getExamQusetionNumberWhithSection(int section) const
{
    if (!exam_) return 0;
    long number = 0;
    for (int s = 0; s < section && s < static_cast<int>(exam_->groupList.size()); ++s)
        number += static_cast<long>(exam_->groupList[static_cast<std::size_t>(s)]->chooseList.size());
    return number;
}

int TestQuestionTable::numberOfSections(ui::TableView&)
{
    return exam_ ? static_cast<int>(exam_->groupList.size()) : 1;
}

int TestQuestionTable::numberOfRows(ui::TableView&, int section)
{
    const auto group = groupOfSection(section);
    return group ? 1 + getNumberOfCellWithGroup(group.get()) : 0;
}

// `item` counts from 0, without the title row. An index past the end or another group type gives
// an empty title.
std::string TestQuestionTable::itemTitle(const YCExamGroupModel& group, int item)
{
    const auto at = static_cast<std::size_t>(item);
    if (group.groupType == "5" && at < group.repeatList.size()) return group.repeatList[at].repeatTitle;
    if (group.groupType == "6" && at < group.questionList.size()) return group.questionList[at].questionTitle;
    if (group.groupType == "7" && at < group.topicList.size()) return group.topicList[at].topicTitle;
    return {};
}

// records_ is indexed by table row, so record 0 belongs to the title row and record n to item n -
// 1.
bool TestQuestionTable::highlights(int row) const
{
    return !exam_ && row == currentRow_ && row < static_cast<int>(records_.size()) &&
           records_[static_cast<std::size_t>(row)].isSelected;
}

std::shared_ptr<ui::TableViewCell> TestQuestionTable::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const auto group = groupOfSection(path.section);
    if (!group) return std::make_shared<ui::TableViewCell>();
    if (path.row == 0) return titleCell(table, *group);
    const int item = path.row - 1;
    const auto& type = group->groupType;
    // The index is not checked here: the row must be one that numberOfRows() counted from the
    // same, unchanged list.
    if (type == "4") return blankCell(table, group->blankList[static_cast<std::size_t>(item)], path.row);
    if (type == "1") {
        const long number = exam_ ? getExamQusetionNumberWhithSection(path.section) : 0;
        return choiceCell(table, group, path.row, number);
    }
    return voiceCell(table, itemTitle(*group, item), highlights(path.row));
}

std::shared_ptr<ui::TableViewCell> TestQuestionTable::titleCell(ui::TableView& table, const YCExamGroupModel& group)
{
    if (group.groupType == "4") {
        auto cell = reused<YCExamBlankTableViewCell>(table, YCExamBlankTableViewCell::kIdentifier);
        cell->setContentWithDic(group);
        return cell;
    }
    auto cell = reused<YCExamGroupTableViewCell>(table, YCExamGroupTableViewCell::kIdentifier);
    cell->setContentWithDic(group);
    return cell;
}

// The layout is chosen by the model's own title, not by the row number shown in place of an empty
// one, because heightForRow() makes the same test and cell and height must agree.
std::shared_ptr<ui::TableViewCell> TestQuestionTable::blankCell(ui::TableView& table, YCExamBlankModel& blank, int row)
{
    const std::string title = blank.blankTitle.empty() ? std::to_string(row) : blank.blankTitle;
    const int tag = static_cast<int>(exams::paperInteger(blank.blankId));
    ui::TextField* field = nullptr;
    std::shared_ptr<ui::TableViewCell> cell;
    if (YCBlankTitelShotTableViewCell::fitsTitle(blank.blankTitle)) {
        auto shortCell = reused<YCBlankTitelShotTableViewCell>(table, YCBlankTitelShotTableViewCell::kIdentifier);
        shortCell->blankNumberLabel().setText(title);
        field = &shortCell->blankAnswerTextField();
        cell = shortCell;
    } else {
        auto longCell = reused<YCBlankTitelLongTableViewCell>(table, YCBlankTitelLongTableViewCell::kIdentifier);
        longCell->blankTitelLabel().setText(title);
        field = &longCell->blankAnsweTextField();
        cell = longCell;
    }
    field->borderStyle = ui::TextBorderStyle::RoundedRect;  // the pupil sees where the answer goes
    // A recycled field may still hold another blank's text, tag and delegate, so all three are set
    // anew.
    field->setText(blank.blankTextField);
    field->setTag(tag);
    field->setDelegate(fields_);
    return cell;
}

std::shared_ptr<ui::TableViewCell> TestQuestionTable::voiceCell(ui::TableView& table, const std::string& title,
                                                                bool highlighted)
{
    if (highlighted) {
        auto cell = reused<YCVoiceSelectedTableViewCell>(table, YCVoiceSelectedTableViewCell::kIdentifier);
        cell->setContentWithText(withOneBlank(title));
        return cell;
    }
    auto cell = reused<YCVoiceUnselectedTableViewCell>(table, YCVoiceUnselectedTableViewCell::kIdentifier);
    cell->setContentWithText(withOneBlank(title));
    return cell;
}

// Made on first use and then shared by the group's cells; a group with the same id gets the same
// object.
std::shared_ptr<TestQuestionTable::GroupChoices> TestQuestionTable::choicesOf(const YCExamGroupModel& group)
{
    auto& choices = choices_[group.groupId];
    if (!choices) choices = std::make_shared<GroupChoices>(group.groupId, chosen_);
    return choices;
}

std::shared_ptr<ui::TableViewCell> TestQuestionTable::choiceCell(ui::TableView& table,
                                                                 const std::shared_ptr<YCExamGroupModel>& group, int row,
                                                                 long number)
{
    auto cell = std::dynamic_pointer_cast<YCQuestionTableViewCell>(table.dequeueReusableCell(YCQuestionTableViewCell::kIdentifier));
    if (!cell) {
        cell = YCQuestionTableViewCell::loaded();
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    }
    // The cell may last have served another group, whose id its answers would otherwise carry.
    cell->delegate = choicesOf(*group);
    // `row` still counts the title row, unlike the list index used in heightForRow().
    cell->setContentWithDic(group, static_cast<std::size_t>(row), number);
    return cell;
}

// Must branch as cellForRow() does, or rows get the height of another layout. The highlighted and
// the plain voice cell measure their text separately, so a change of the current row can change
// heights.
std::optional<double> TestQuestionTable::heightForRow(ui::TableView& table, ui::IndexPath path)
{
    const auto group = groupOfSection(path.section);
    if (!group) return 0.0;
    if (path.row == 0) return YCExamHeaderCell::heightForCellWithDic(*group);
    const auto item = static_cast<std::size_t>(path.row - 1);
    const auto& type = group->groupType;
    if (type == "4")
        return YCBlankTitelShotTableViewCell::fitsTitle(group->blankList[item].blankTitle)
                   ? YCBlankTitelShotTableViewCell::rowHeight()
                   : YCBlankTitelLongTableViewCell::rowHeight();
    if (type == "1") {
        const long number = exam_ ? getExamQusetionNumberWhithSection(path.section) : 0;
        return YCQuestionTableViewCell::getCellHeightWithContent(group->chooseList[item], number);
    }
    // The inset is taken off on both sides: a table 320 wide with an inset of 10 leaves 300 for
    // the text.
    const ui::Size size{table.frame().size.width - 2 * YCHeight::rowInset(), 10000};
    const std::string title = itemTitle(*group, path.row - 1);
    return highlights(path.row) ? YCVoiceSelectedTableViewCell::heightOfText(title, size)
                                : YCVoiceUnselectedTableViewCell::heightOfText(title, size);
}

void TestQuestionTable::scrollViewWillBeginDragging(ui::ScrollView&)
{
    if (dragged_) dragged_();
}
