#pragma once

#include "exams/paper/YCExamGroupModel.h"
#include "exams/views/YCHeight.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>
#include <string>

// Hears the option the pupil chose in a choice question.
class YCQuestionTableViewCellDelegate {
public:
    virtual ~YCQuestionTableViewCellDelegate() = default;
    virtual void getAnswerWithAnswer(const std::string& answer, const std::string& titleId) = 0;
};

// A choice question: its numbered title and a table of its options, text rows or 82-high picture rows. The
// chosen letter is written into the question's model and reported to the delegate.
class YCQuestionTableViewCell : public ui::TableViewCell,
                                public ui::TableViewDataSource,
                                public ui::TableViewDelegate {
public:
    static constexpr const char* kIdentifier = "YCQuestionTableViewCell";
    static constexpr YCHeight::RowFont kRowFont{52, 20, 15, 92};
    static constexpr double kSpacing = 7;

    // The row as its layout makes it, with its option table set up once.
    static std::shared_ptr<YCQuestionTableViewCell> loaded();
    YCQuestionTableViewCell();

    // index: the question's 1-based place in the group's choice list; number: the questions before the group.
    // Empty option texts are removed from the model's list.
    void setContentWithDic(std::shared_ptr<YCExamGroupModel> group, std::size_t index, long number);
    static double getCellHeightWithContent(YCExamChooseModel& model, long number);
    static double getHeight(const std::optional<std::string>& text, double spacing);
    // The option at `tag` − 100 is chosen.
    void selectAnswer(int tag);

    ui::Label& chooseTitleLabel() { return *chooseTitleLabel_; }
    ui::TableView& questionTableView() { return *questionTableView_; }
    const std::string& selectedAnswer() const { return selectAnswer_; }
    const std::string& titleId() const { return titleId_; }
    std::weak_ptr<YCQuestionTableViewCellDelegate> delegate;

    int numberOfRows(ui::TableView&, int section) override;
    std::shared_ptr<ui::TableViewCell> cellForRow(ui::TableView& table, ui::IndexPath path) override;
    std::optional<double> heightForRow(ui::TableView&, ui::IndexPath path) override;
    void layoutSubviews() override;

private:
    static void removeEmptyOptions(YCExamChooseModel& model);
    static double titleHeight(const YCExamChooseModel& model, long number);
    static double optionsHeight(const YCExamChooseModel& model);
    static double optionHeight(const std::string& option, bool pictures);
    static bool hasPictureOptions(const YCExamChooseModel& model);
    YCExamChooseModel* question() const;

    std::shared_ptr<ui::Label> chooseTitleLabel_;
    std::shared_ptr<ui::TableView> questionTableView_;
    std::shared_ptr<YCExamGroupModel> group_;
    std::size_t questionIndex_ = 0;
    long shownNumber_ = 0;
    bool pictures_ = false;
    std::string groupId_, groupType_;
    std::string selectAnswer_, titleId_;
};
