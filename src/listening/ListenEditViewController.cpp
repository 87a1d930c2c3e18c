/*
 * Shows the shared lesson list with a tick per row and applies a deletion or a move to the top to
 * the ticked lessons. The ticks live in each lesson's isSelected, so the table and the actions
 * read the same data and no separate selection is kept. loadView() creates the table and buttons
 * that viewDidLoad() then connects. Both actions set selectedCount_, save, and end in finish(),
 * which uses that count to choose between leaving and a hint.
 */
#include "listening/ListenEditViewController.h"

#include "core/BackButton.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/ScreenHelpers.h"
#include "listening/AVAudioTool.h"
#include "listening/ListenEditCell.h"
#include "listening/ListenMaterials.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"

namespace {
// Returns a reference to the shared list itself, not a copy: changes made through it reach every
// other user of the data source, and references into it last only until the list changes.
std::vector<std::shared_ptr<Lesson>>& materials() { return DataSource::sharedDataSource()->ExamLessonsArray; }

std::shared_ptr<ui::Button> barButton(const std::string& title, ui::Color colour)
{
    auto made = std::make_shared<ui::Button>();
    made->setTitle(title);
    made->setTitleColor(ui::Color::whiteColor());
    made->setBackgroundColor(colour);
    made->titleLabel().setFont(ui::Font::boldSystem(ScreenHelpers::isTablet() ? 26 : 18));
    return made;
}
} // namespace

ListenEditViewController::ListenEditViewController()
    : ui::ViewController(ScreenHelpers::isTablet() ? "ListenEditViewController_ipad" : "ListenEditViewController")
{
}

// Works only once a shared_ptr owns the controller, so it can't be called from the constructor.
std::shared_ptr<ListenEditViewController> ListenEditViewController::self()
{
    return std::static_pointer_cast<ListenEditViewController>(shared_from_this());
}

// On a 375 by 667 screen the bar is 48 high: the table gets 619, and the buttons start at y 619,
// each 187.5 wide.
void ListenEditViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double barHeight = ScreenHelpers::isTablet() ? 72 : 48;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, screen.width, screen.height - barHeight});
    root->addSubview(tableView_);
    deleteBtn_ = barButton("删除", ui::Color::rgb(229, 57, 53));
    deleteBtn_->setFrame({0, screen.height - barHeight, screen.width / 2, barHeight});
    stickBtn_ = barButton("置顶", ui::Color::rgb(57, 135, 201));
    stickBtn_->setFrame({screen.width / 2, screen.height - barHeight, screen.width / 2, barHeight});
    // The navigation bar takes the top: the buttons keep to the bottom, the list takes what is left.
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    // The flexible top margin holds the buttons at the bottom edge when the root changes height.
    // The flexible widths, with the outer margins, let the two share a change of width.
    deleteBtn_->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleRightMargin | ui::FlexibleWidth);
    stickBtn_->setAutoresizingMask(ui::FlexibleTopMargin | ui::FlexibleLeftMargin | ui::FlexibleWidth);
    root->addSubview(deleteBtn_);
    root->addSubview(stickBtn_);
    setView(root);
}

void ListenEditViewController::viewDidLoad()
{
    setTitle("整理");
    BackButton::install(*this, ui::weakAction(self(), &ListenEditViewController::popClick));
    deleteBtn_->addTarget(ui::weakAction(self(), &ListenEditViewController::deleteBtnClick), ui::TouchUpInside);
    stickBtn_->addTarget(ui::weakAction(self(), &ListenEditViewController::stickBtnClick), ui::TouchUpInside);
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    // A cell kept for measuring and not handed to the table. heightForRow() uses it without a null
    // check, so it has to exist before the table asks for heights.
    measuringCell_ = std::make_shared<ListenEditCell>();
}

// ---- rows

int ListenEditViewController::numberOfRows(ui::TableView&, int) { return static_cast<int>(materials().size()); }

// An out-of-range row throws here through at(), whereas heightForRow() and didSelectRow() check
// the range and return.
std::shared_ptr<ui::TableViewCell> ListenEditViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = ListenEditCell::cellWithTableView(table);
    const auto& lesson = materials().at(static_cast<std::size_t>(path.row));
    // With nothing loaded in the player, the optional is empty and the keys are compared with an
    // empty string.
    const auto current = AVAudioTool::sharedAudio().playingMusicFileName().value_or("");
    cell->setLesson(lesson, AVAudioTool::keyOf(*lesson) == current);
    return cell;
}

// The row's lesson is put into the measuring cell first, as the height depends on its texts.
// Passing false for current is fine because colour doesn't affect size. The result is one point
// more than the texts need.
std::optional<double> ListenEditViewController::heightForRow(ui::TableView& table, ui::IndexPath path)
{
    if (path.row < 0 || path.row >= static_cast<int>(materials().size())) return std::nullopt;
    measuringCell_->setLesson(materials()[static_cast<std::size_t>(path.row)], false);
    return measuringCell_->fittedHeight(table.bounds().size.width) + 1;
}

void ListenEditViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    if (path.row < 0 || path.row >= static_cast<int>(materials().size())) return;
    auto& lesson = *materials()[static_cast<std::size_t>(path.row)];
    // The tick is flipped in the lesson, not the cell, so it survives scrolling and cell reuse.
    // Reloading the row then redraws its check box.
    lesson.isSelected = !lesson.isSelected;
    table.reloadRows({path});
}

// ---- actions

void ListenEditViewController::deleteBtnClick()
{
    // The ticked lessons are collected first, so deleting may change the shared list without
    // upsetting a loop over it. The shared_ptr copies also keep each lesson alive while it is
    // being deleted.
    std::vector<std::shared_ptr<Lesson>> ticked;
    for (const auto& lesson : materials())
        if (lesson->isSelected) ticked.push_back(lesson);
    // Counted before the deletion, because finish() needs to know how many were ticked, not how
    // many remain.
    selectedCount_ = ticked.size();
    for (const auto& lesson : ticked) ListenMaterials::deleteMaterial(*lesson);
    DataSource::sharedDataSource()->saveUserBooks();
    finish();
}

void ListenEditViewController::stickBtnClick()
{
    // The number returned is what finish() goes by: zero keeps the screen open with the hint.
    selectedCount_ = ListenMaterials::stickSelected(materials());
    DataSource::sharedDataSource()->saveUserBooks();
    finish();
}

void ListenEditViewController::popClick()
{
    // The flags belong to shared lessons and outlive this screen, so ticks left set would show up
    // again the next time it opens.
    for (const auto& lesson : materials()) lesson->isSelected = false;
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

// Must run after the action has set selectedCount_, or it would judge by the count of an earlier
// press.
void ListenEditViewController::finish()
{
    if (selectedCount_ == 0) {
        // The screen stays open here, so the rows are drawn again from the list as it now stands.
        tableView_->reloadData();
        showHUD(kNothingTicked);
        return;
    }
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void ListenEditViewController::showHUD(const std::string& text)
{
    auto hud = ui::ProgressHUD::show(&view(), ui::ProgressHUD::Mode::Text);
    hud->setLabelText(text);
    hud->hide(true, kHintSeconds);
}
