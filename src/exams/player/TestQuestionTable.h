#pragma once

#include "exams/paper/YCExamModel.h"
#include "exams/player/YCGroupTimeModel.h"
#include "exams/rows/YCQuestionTableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"
#include "platform/ui/TextFieldDelegate.h"

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// The question table of the test player: one section with the group on screen (its title row, then one row
// per item of the list its type shows), or, for a paper without events, one section per group. Blank fields
// carry the integer value of their blank's id as tag; choices are reported with the id of their group.
class TestQuestionTable : public ui::TableViewDataSource, public ui::TableViewDelegate {
public:
    // Hears a chosen option: group id, item id, the option's text.
    using Chosen = std::function<void(const std::string& groupId, const std::string& itemId, const std::string& answer)>;

    TestQuestionTable(std::weak_ptr<ui::TextFieldDelegate> fields, Chosen chosen, std::function<void()> dragged);

    // The group on screen with its row records; the current row goes back to the title row.
    void showGroup(std::shared_ptr<YCExamGroupModel> group, std::vector<YCGroupTimeModel> records);
    // Every group of the paper at once, without timing.
    void showAllGroups(std::shared_ptr<YCExamModel> exam);
    void setCurrentRow(int row) { currentRow_ = row; }
    int currentRow() const { return currentRow_; }
    const std::vector<YCGroupTimeModel>& records() const { return records_; }
    // The group shown in a section.
    std::shared_ptr<YCExamGroupModel> groupOfSection(int section) const;

    // Items of a group by its type: 1 chooseList, 4 blankList, 5 repeatList, 6 questionList, 7 topicList.
    static int getNumberOfCellWithGroup(const YCExamGroupModel* group);
    // Choice items of every group before the section.
    long getExamQusetionNumberWhithSection(int section) const;

    int numberOfSections(ui::TableView&) override;
    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForHeader(ui::TableView&, int) override { return 0; }
    void scrollViewWillBeginDragging(ui::ScrollView&) override;

private:
    // Forwards a choice cell's answer with its group's id.
    class GroupChoices;

    std::shared_ptr<ui::TableViewCell> titleCell(ui::TableView& table, const YCExamGroupModel& group);
    std::shared_ptr<ui::TableViewCell> blankCell(ui::TableView& table, YCExamBlankModel& blank, int row);
    std::shared_ptr<ui::TableViewCell> voiceCell(ui::TableView& table, const std::string& title, bool highlighted);
    std::shared_ptr<ui::TableViewCell> choiceCell(ui::TableView& table, const std::shared_ptr<YCExamGroupModel>& group,
                                                  int row, long number);
    static std::string itemTitle(const YCExamGroupModel& group, int item);
    bool highlights(int row) const;
    std::shared_ptr<GroupChoices> choicesOf(const YCExamGroupModel& group);

    std::weak_ptr<ui::TextFieldDelegate> fields_;
    Chosen chosen_;
    std::function<void()> dragged_;
    std::shared_ptr<YCExamModel> exam_;  // set in the mode without events
    std::shared_ptr<YCExamGroupModel> group_;
    std::vector<YCGroupTimeModel> records_;
    int currentRow_ = 0;
    std::map<std::string, std::shared_ptr<GroupChoices>> choices_;
};
