/*
 * Shows one choice question in a row that is itself data source and delegate of a nested option
 * table. setContentWithDic binds a group and an index, strips empty options and reloads the table,
 * whose callbacks then look the question up afresh through question(). A tapped option button
 * leads to selectAnswer, which writes the letter into the group's model, tells the delegate and
 * reloads so the option rows are filled again from the model. The same height functions serve the
 * static measuring and layoutSubviews, so a change to text, spacing or font must reach both.
 */
#include "exams/rows/YCQuestionTableViewCell.h"

#include "core/ReplyValue.h"
#include "exams/rows/YCExamPictures.h"
#include "exams/rows/YCOptionMark.h"
#include "exams/rows/YCQuestionChoiceTableViewCell.h"
#include "exams/rows/YCQuestionPictureTableViewCell.h"
#include "platform/ui/Device.h"

#include <algorithm>

namespace {

// Adds no space after the dot: 3 and "Title" give "3.Title". Measuring and display both use this
// text, which keeps the wrapping the same.
std::string numbered(long number, const std::string& title) { return std::to_string(number) + "." + title; }

} // namespace

YCQuestionTableViewCell::YCQuestionTableViewCell() : TableViewCell(ui::TableViewCellStyle::Default, kIdentifier)
{
    selectionStyle = ui::TableViewCellSelectionStyle::None;
    chooseTitleLabel_ = std::make_shared<ui::Label>();
    chooseTitleLabel_->setName("chooseTitleLabel");
    chooseTitleLabel_->setNumberOfLines(0);
    chooseTitleLabel_->setLineBreakMode(ui::LineBreakMode::WordWrapping);
    questionTableView_ = std::make_shared<ui::TableView>();
    questionTableView_->setName("questionTableView");
    contentView().addSubview(chooseTitleLabel_);
    contentView().addSubview(questionTableView_);
}

// Wires the option table to the cell through pointers that share the cell's ownership. That needs
// a cell already held by a shared_ptr, so it can't be done in the constructor.
std::shared_ptr<YCQuestionTableViewCell> YCQuestionTableViewCell::loaded()
{
    auto cell = std::make_shared<YCQuestionTableViewCell>();
    ui::TableView& options = *cell->questionTableView_;
    options.scrollEnabled = false;
    options.setDataSource(std::shared_ptr<ui::TableViewDataSource>(cell, cell.get()));
    options.setDelegate(std::shared_ptr<ui::TableViewDelegate>(cell, cell.get()));
    options.registerCell(YCQuestionChoiceTableViewCell::kIdentifier, [] {
        auto row = std::make_shared<YCQuestionChoiceTableViewCell>();
        row->layer().masksToBounds = true;
        return row;
    });
    options.registerCell(YCQuestionPictureTableViewCell::kIdentifier,
                         [] { return std::make_shared<YCQuestionPictureTableViewCell>(); });
    return cell;
}

double YCQuestionTableViewCell::getHeight(const std::optional<std::string>& text, double spacing)
{
    return YCHeight::getHeight(text, spacing, kRowFont);
}

// Changes the model itself, so later positions count only what is left: {"x", "", "y"} becomes
// {"x", "y"} and "y" moves from position 2 to 1. A second run changes nothing.
void YCQuestionTableViewCell::removeEmptyOptions(YCExamChooseModel& model)
{
    auto& options = model.chooseItemsArray;
    options.erase(std::remove(options.begin(), options.end(), std::string()), options.end());
}

// Only the first option is tested, and its kind then holds for the whole question.
bool YCQuestionTableViewCell::hasPictureOptions(const YCExamChooseModel& model)
{
    // A question whose options were all empty has none left and is no picture question.
    return !model.chooseItemsArray.empty() && YCExamPictures::isPicturePath(model.chooseItemsArray.front());
}

// Text is measured with "A." in front whatever the option's position; a picture row's height
// doesn't depend on the option.
double YCQuestionTableViewCell::optionHeight(const std::string& option, bool pictures)
{
    if (pictures) return YCQuestionPictureTableViewCell::rowHeight();
    return getHeight("A." + option, kSpacing);
}

double YCQuestionTableViewCell::titleHeight(const YCExamChooseModel& model, long number)
{
    return getHeight(numbered(number, model.chooseTitle), kSpacing);
}

double YCQuestionTableViewCell::optionsHeight(const YCExamChooseModel& model)
{
    const bool pictures = hasPictureOptions(model);
    double height = 0;
    for (const std::string& option : model.chooseItemsArray) height += optionHeight(option, pictures);
    return height;
}

// The number is the one printed in the title, as its digits can affect the wrapping. Cleaning
// comes first, since an empty option would otherwise add a row's height.
double YCQuestionTableViewCell::getCellHeightWithContent(YCExamChooseModel& model, long number)
{
    removeEmptyOptions(model);
    return titleHeight(model, number) + optionsHeight(model);
}

YCExamChooseModel* YCQuestionTableViewCell::question() const
{
    // Index 0 is refused before the subtraction below, which would wrap round on an unsigned
    // value. With 4 questions, index 4 gives the last one and 5 gives null.
    if (!group_ || questionIndex_ == 0 || questionIndex_ > group_->chooseList.size()) return nullptr;
    return &group_->chooseList[questionIndex_ - 1];
}

void YCQuestionTableViewCell::setContentWithDic(std::shared_ptr<YCExamGroupModel> group, std::size_t index,
                                                long number)
{
    group_ = std::move(group);
    questionIndex_ = index;
    YCExamChooseModel* model = question();
    if (!model) return;
    removeEmptyOptions(*model);
    // Read through group_, because the parameter was moved from above.
    groupId_ = group_->groupId;
    groupType_ = group_->groupType;
    const bool restarts = ReplyValue::integerOfText(group_->isReStart) == 1;
    // With 10 questions before the group, index 2 shows as 12, or as 2 when the group restarts its
    // numbering.
    shownNumber_ = restarts ? long(index) : long(index) + number;
    chooseTitleLabel_->setFont(ui::Font::system(YCHeight::sized(20, 15)));
    chooseTitleLabel_->setAttributedText(YCHeight::YCSpaceingWithSpace(numbered(shownNumber_, model->chooseTitle), kSpacing));
    // Must be set before the reload, since heightForRow and cellForRow choose the row kind by it.
    pictures_ = hasPictureOptions(*model);
    questionTableView_->reloadData();
    setNeedsLayout();
}

void YCQuestionTableViewCell::selectAnswer(int tag)
{
    YCExamChooseModel* model = question();
    if (!model) return;
    // Tag 102 means position 2. A tag below the base is held at 0, as a negative difference would
    // turn into a huge unsigned position.
    const std::string letter = YCOptionMark::letterAt(std::size_t(std::max(0, tag - YCOptionMark::kTagBase)));
    // The letter has to be in the model before the reload below, because cellForRow hands
    // isSelectItem to each row.
    model->isSelectItem = letter;
    selectAnswer_ = letter;
    titleId_ = model->chooseId;
    if (auto listener = delegate.lock()) listener->getAnswerWithAnswer(selectAnswer_, titleId_);
    questionTableView_->reloadData();
}

int YCQuestionTableViewCell::numberOfRows(ui::TableView&, int)
{
    const YCExamChooseModel* model = question();
    return model ? static_cast<int>(model->chooseItemsArray.size()) : 0;
}

std::optional<double> YCQuestionTableViewCell::heightForRow(ui::TableView&, ui::IndexPath path)
{
    const YCExamChooseModel* model = question();
    if (!model || std::size_t(path.row) >= model->chooseItemsArray.size()) return std::nullopt;
    return optionHeight(model->chooseItemsArray[std::size_t(path.row)], pictures_);
}

std::shared_ptr<ui::TableViewCell> YCQuestionTableViewCell::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // Dereferenced without a test: numberOfRows reports 0 rows when there is no question, so the
    // table must ask only for rows within that count.
    YCExamChooseModel& model = *question();
    const std::size_t position = std::size_t(path.row);
    const std::string& option = model.chooseItemsArray[position];
    ui::Button* button = nullptr;
    std::shared_ptr<ui::TableViewCell> row;
    if (pictures_) {
        auto picture = std::static_pointer_cast<YCQuestionPictureTableViewCell>(
            table.dequeueReusableCell(YCQuestionPictureTableViewCell::kIdentifier, path));
        picture->setContentWithPicName(option, model.isSelectItem, position);
        button = &picture->chooseBtn();
        row = picture;
    } else {
        auto text = std::static_pointer_cast<YCQuestionChoiceTableViewCell>(
            table.dequeueReusableCell(YCQuestionChoiceTableViewCell::kIdentifier, path));
        text->setContentWithString(option, model.isSelectItem, position);
        button = &text->chooseBtn();
        row = text;
    }
    // A dequeued row can still carry the target of its earlier use, and a tap would then choose
    // more than once.
    button->removeAllTargets(ui::TouchUpInside);
    // The button sits inside this cell's own table, so a strong pointer in its target would form a
    // cycle and keep the cell alive.
    std::weak_ptr<YCQuestionTableViewCell> weak = std::static_pointer_cast<YCQuestionTableViewCell>(shared_from_this());
    button->addTarget([weak](ui::Control& sender) {
        if (auto cell = weak.lock()) cell->selectAnswer(sender.tag());
    }, ui::TouchUpInside);
    return row;
}

void YCQuestionTableViewCell::layoutSubviews()
{
    TableViewCell::layoutSubviews();
    const ui::Size size = contentView().bounds().size;
    const YCExamChooseModel* model = question();
    // Uses the number on display so that the result matches the measured height. A title height of
    // 60 puts the label at 10 with height 40 and starts the table at 60.
    const double title = model ? titleHeight(*model, shownNumber_) : 0;
    const double inset = YCHeight::rowInset();
    chooseTitleLabel_->setFrame({inset, 10, std::max(0.0, size.width - 2 * inset), std::max(0.0, title - 20)});
    questionTableView_->setFrame({0, title, size.width, std::max(0.0, size.height - title)});
}
