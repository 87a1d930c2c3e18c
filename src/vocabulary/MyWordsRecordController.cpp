/*
 * Shows the pupil's notebook as a table that loads page by page and lets a word be marked reviewed
 * or deleted, by swiping or from a panel opened under its row. The paging footer asks for pages,
 * the replies are appended to wordGroups_, and the table reads its rows from that list. The editor
 * is given the same list object and hands a list back when it closes. At most one row is expanded;
 * selectedRow_ and detailsView_ describe it and are set and cleared together, so code that shifts
 * rows has to collapse it first.
 */
#include "vocabulary/MyWordsRecordController.h"

#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "vocabulary/HeaderView.h"
#include "vocabulary/MyWordRecordsCell.h"
#include "vocabulary/NotebookRemoval.h"
#include "vocabulary/VocabularyViews.h"
#include "vocabulary/WordEditController.h"
#include "vocabulary/WordsIntroduction.h"

#include <algorithm>

namespace {

const ui::Color kReviewBlue = ui::Color::rgb(27, 130, 254);
const ui::Color kDeleteRed = ui::Color::rgb(255, 59, 48);

} // namespace

MyWordsRecordController::MyWordsRecordController()
    : ui::ViewController(VocabularyViews::layoutName("MyWordsRecordController", "_ipad", "_4"))
{
}

MyWordsRecordController::~MyWordsRecordController() = default;

// Needs the controller to be owned by a shared_ptr, so it cannot be used in the constructor.
std::shared_ptr<MyWordsRecordController> MyWordsRecordController::self()
{
    return std::static_pointer_cast<MyWordsRecordController>(shared_from_this());
}

void MyWordsRecordController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, bar = VocabularyViews::barHeight();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(VocabularyViews::titleBar(w, "单词本"));
    const double buttonWidth = VocabularyViews::size(100, 60);
    backButton_ = VocabularyViews::barButton({0, 0, buttonWidth, bar}, "back", "返回");
    infoButton_ = VocabularyViews::barButton({w - 2 * buttonWidth, 0, buttonWidth, bar}, "info", "说明");
    editButton_ = VocabularyViews::barButton({w - buttonWidth, 0, buttonWidth, bar}, "EditButton", "编辑");
    for (const auto& button : {backButton_, infoButton_, editButton_}) root->addSubview(button);
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, bar, w, screen.height - bar});
    tableView_->setName("tableView");
    root->addSubview(tableView_);
    setView(root);
}

void MyWordsRecordController::viewDidLoad()
{
    // The closures hold the screen weakly: the screen owns the button and the footer, which own
    // the closures, so a strong pointer would keep all of them alive for good.
    std::weak_ptr<MyWordsRecordController> weak = self();
    backButton_->addTarget(
        [weak](ui::Control&) {
            if (auto screen = weak.lock()) VocabularyViews::pop(*screen);
        },
        ui::TouchUpInside);
    editButton_->addTarget(ui::weakAction(self(), &MyWordsRecordController::editWordList), ui::TouchUpInside);
    infoButton_->addTarget(ui::weakAction(self(), &MyWordsRecordController::inforClick), ui::TouchUpInside);
    footer_ = std::make_shared<PagingFooter>([weak] {
        if (auto screen = weak.lock())
            RequestManager::sharedRequestManager()->getNotepadWordMess(std::to_string(screen->page_));
    });
    // Must be set before footer_->load() below, since the footer's callback reads page_ at the
    // moment it sends the request.
    page_ = 1;
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    editButton_->setHidden(false);
    footer_->load();
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("Loading");
}

void MyWordsRecordController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    RequestManager::sharedRequestManager()->addDelegate(self());
    // While the empty notice is up the footer has been removed, so it is not attached again.
    if (!emptyNotice_) footer_->attach(*tableView_);
}

// Replies are received only between viewWillAppear and here, so none reach this screen while the
// editor covers it.
void MyWordsRecordController::viewDidDisappear(bool) { RequestManager::sharedRequestManager()->removeDelegate(self()); }

void MyWordsRecordController::loadMoreData() { footer_->load(); }

void MyWordsRecordController::hideHud()
{
    if (hud_) hud_->hide(true);
    hud_.reset();
}

// ---- replies

void MyWordsRecordController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type != kRequestTypeGetNotepadWordMess) return;
    // A reply that holds no JSON array is handled like a failed request.
    const nlohmann::json* page = result.json();
    if (page && page->is_array())
        pageArrived(*page);
    else
        pageFailed();
}

void MyWordsRecordController::pageArrived(const nlohmann::json& page)
{
    // page_ is the next page to ask for, so it moves on only when words arrived: after a filled
    // page 1 it is 2, and an empty page 2 leaves it at 2.
    if (!page.empty()) ++page_;
    for (const auto& entry : page) wordGroups_->push_back(WordsRecord::wordsRecordWithDict(entry));
    tableView_->reloadData();
    // An empty page means there are no more words and ends the paging; a filled one makes the
    // footer ready for the next load.
    if (page.empty())
        footer_->endForGood();
    else
        footer_->finishLoading(*tableView_);
    hideHud();
    // The whole list is tested, not the page, so an empty page after earlier words shows no
    // notice.
    if (wordGroups_->empty()) showWordsEmptyInfo();
}

void MyWordsRecordController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject& userData)
{
    if (type == kRequestTypeGetNotepadWordMess) return pageFailed();
    if (type != kRequestTypeGetReviewWordResult) return;
    // The removal travels with its request as user data, so a failure knows which words to put
    // back; a request without one is none of this screen's removals.
    auto removal = userData.object<NotebookRemoval>();
    if (!removal) return;
    // Restoring words can shift the rows, which would leave selectedRow_ and the panel's path
    // pointing at another word.
    collapse();
    removal->restore(*wordGroups_);
    // The notice may have replaced the table in the meantime, so the table is shown again before
    // it reloads.
    showList();
    tableView_->reloadData();
    ui::Hint::show(NotebookRemoval::kRestoredHint);
}

// page_ is left as it is, so the next load asks for the same page again.
void MyWordsRecordController::pageFailed()
{
    VocabularyViews::alert("获取单词本失败", "取消");
    editButton_->setHidden(true);
    footer_->finishLoading(*tableView_);
    hideHud();
}

// ---- rows

int MyWordsRecordController::numberOfRows(ui::TableView&, int) { return static_cast<int>(wordGroups_->size()); }

std::optional<double> MyWordsRecordController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    const double base = MyWordRecordsCell::baseHeight();
    // An empty selectedRow_ equals no row, so without an expanded row every height is the base
    // height.
    return selectedRow_ == path.row && detailsView_ ? base + detailsView_->frame().size.height : base;
}

std::optional<double> MyWordsRecordController::heightForHeader(ui::TableView&, int) { return VocabularyViews::size(40, 26); }

std::shared_ptr<ui::View> MyWordsRecordController::viewForHeader(ui::TableView& table, int)
{
    auto header = std::make_shared<HeaderView>(ui::Rect{0, 0, table.bounds().size.width, VocabularyViews::size(40, 26)});
    header->setWordTitle("单词");
    header->setReviewCountTitle("复习次数");
    header->setLastReviewTitle("上次复习");
    header->setReviewTitle("复习");
    return header;
}

std::shared_ptr<ui::TableViewCell> MyWordsRecordController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    const bool expanded = selectedRow_ == path.row;
    std::shared_ptr<MyWordRecordsCell> cell;
    if (expanded) {
        // The expanded cell is always built anew and under its own identifier, so a normal row
        // never gets a reused cell that still carries the panel.
        cell = std::make_shared<MyWordRecordsCell>("cell_selected");
        if (detailsView_) {
            // A reload asks for the cell again while the panel still sits in the former one, so it
            // is moved over, just below the base height.
            detailsView_->removeFromSuperview();
            detailsView_->setFrame({0, MyWordRecordsCell::baseHeight(), table.bounds().size.width,
                                    detailsView_->frame().size.height});
            cell->addSubview(detailsView_);
        }
    } else {
        cell = std::dynamic_pointer_cast<MyWordRecordsCell>(table.dequeueReusableCell("cell_normal"));
        if (!cell) cell = std::make_shared<MyWordRecordsCell>("cell_normal");
    }
    cell->setExpanded(expanded);
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < wordGroups_->size())
        cell->setWord((*wordGroups_)[static_cast<std::size_t>(path.row)]);
    return cell;
}

std::vector<ui::TableViewRowAction> MyWordsRecordController::editActionsForRow(ui::TableView&, ui::IndexPath path)
{
    // No swipe while a panel is open: removing a row above it would make the panel's stored path
    // wrong.
    if (selectedRow_ || path.row < 0 || static_cast<std::size_t>(path.row) >= wordGroups_->size()) return {};
    // Remembered so that the next tap on a row only closes the actions, see didSelectRow.
    actionsOpened_ = true;
    // The closures keep the record rather than the row number, because the list may have changed
    // by the time a button is tapped.
    const std::shared_ptr<WordsRecord> record = (*wordGroups_)[static_cast<std::size_t>(path.row)];
    std::weak_ptr<MyWordsRecordController> weak = self();
    auto action = [weak, record](const char* reviewType) {
        return [weak, record, reviewType] {
            if (auto screen = weak.lock()) screen->swipeAction(record, reviewType);
        };
    };
    return {{"已复习", kReviewBlue, action(NotebookRemoval::kReviewed)},
            {"删除", kDeleteRed, action(NotebookRemoval::kDeleted)}};
}

void MyWordsRecordController::swipeAction(const std::shared_ptr<WordsRecord>& record, const char* reviewType)
{
    // Compares pointers, so it finds this very record even if another has the same word; a record
    // no longer in the list is ignored.
    const auto it = std::find(wordGroups_->begin(), wordGroups_->end(), record);
    if (it == wordGroups_->end()) return;
    // Taken before the removal is sent, as the table has to delete the row the record held until
    // then.
    const auto place = static_cast<std::size_t>(it - wordGroups_->begin());
    NotebookRemoval::send(*wordGroups_, {place}, reviewType);
    tableView_->deleteRows({{0, static_cast<int>(place)}}, ui::TableViewRowAnimation::Middle);
}

void MyWordsRecordController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    if (actionsOpened_) {
        table.hideActions();
        actionsOpened_ = false;
        return;
    }
    // With a row expanded, a tap on any row only collapses it; opening another row takes a second
    // tap.
    if (!selectedRow_) return expand(path);
    collapse();
    tableView_->reloadData();
}

void MyWordsRecordController::collapse()
{
    selectedRow_.reset();
    if (detailsView_) detailsView_->removeFromSuperview();
    // The panel's own buttons lead here through panelAction, so destroying the panel at once would
    // pull it away under its running callback. It is kept until the next collapse replaces it. The
    // table is not reloaded here; that is left to the callers.
    retiredPanel_ = std::move(detailsView_);
}

void MyWordsRecordController::expand(ui::IndexPath path)
{
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= wordGroups_->size()) return;
    detailsView_ = WordsDetailsView::wordsWithRecord(*(*wordGroups_)[static_cast<std::size_t>(path.row)], path);
    detailsView_->setDelegate(self());
    // Set together with detailsView_ before the reload, since heightForRow and cellForRow read
    // both; the scroll comes last, when the row has its new height.
    selectedRow_ = path.row;
    tableView_->reloadData();
    tableView_->scrollToRow(path, ui::TableViewScrollPosition::None, true);
}

// ---- the panel's buttons

void MyWordsRecordController::wordsDetailsDidClickReviewButton(WordsDetailsView&, ui::Button&, ui::IndexPath path)
{
    panelAction(path, NotebookRemoval::kReviewed);
}

void MyWordsRecordController::wordsDetailsDidClickDeleteButton(WordsDetailsView&, ui::Button&, ui::IndexPath path)
{
    panelAction(path, NotebookRemoval::kDeleted);
}

// The path is a copy, so it outlives the collapse. It still names the right row, because new pages
// are added at the end and swipes are refused while the panel is open.
void MyWordsRecordController::panelAction(ui::IndexPath path, const char* reviewType)
{
    collapse();
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= wordGroups_->size()) return;
    NotebookRemoval::send(*wordGroups_, {static_cast<std::size_t>(path.row)}, reviewType);
    tableView_->reloadData();
}

// ---- editor, information, empty notice

void MyWordsRecordController::editWordList()
{
    // The editor works on the same list, so no row may stay expanded by its number while words can
    // go.
    collapse();
    tableView_->reloadData();
    auto editor = std::make_shared<WordEditController>();
    editor->setWordsArray(wordGroups_);
    editor->setPage(page_);
    editor->setDelegate(self());
    if (auto* navigation = navigationController()) navigation->pushViewController(editor, false);
}

void MyWordsRecordController::wordEditPopWithArray(std::shared_ptr<WordsRecord::List> list, int page)
{
    // The other methods dereference wordGroups_ without a check, so a null list is replaced by an
    // empty one.
    wordGroups_ = list ? std::move(list) : std::make_shared<WordsRecord::List>();
    if (wordGroups_->empty()) return showWordsEmptyInfo();
    tableView_->reloadData();
    page_ = page;
}

void MyWordsRecordController::inforClick()
{
    // Takes away the earlier information view, so repeated taps do not stack several.
    if (introduction_) introduction_->removeFromSuperview();
    introduction_ = std::make_shared<WordsIntroduction>();
    view().addSubview(introduction_);
}

void MyWordsRecordController::showWordsEmptyInfo()
{
    editButton_->setHidden(true);
    footer_->remove();
    // May be called again while a notice is up, so the old one goes first.
    if (emptyNotice_) emptyNotice_->removeFromSuperview();
    const double w = view().bounds().size.width, side = VocabularyViews::size(160, 80);
    // The height is the picture, a gap of 10 and 100 for the text: with a side of 80 the text
    // starts at 90 and the view is 190 high.
    emptyNotice_ = std::make_shared<ui::View>(ui::Rect{0, VocabularyViews::barHeight() + 80, w, side + 10 + 100});
    emptyNotice_->setName("emptyNotice");
    emptyNotice_->addSubview(
        std::make_shared<ui::ImageView>(ui::Rect{(w - side) / 2, 0, side, side}, ui::Image::named("book_07")));
    auto text = VocabularyViews::label({0, side + 10, w, VocabularyViews::size(100, 70)}, "emptyText",
                                       VocabularyViews::size(24, 18), ui::Color::rgb(118, 118, 118));
    text->setNumberOfLines(0);
    text->setBackgroundColor(ui::Color::clear());
    text->setText(kEmptyNotice);
    emptyNotice_->addSubview(text);
    view().addSubview(emptyNotice_);
    tableView_->setHidden(true);
}

// Undoes the notice. The pointer is cleared as well, since viewWillAppear takes it as the sign
// that the list is empty; the edit button returns only if there are words.
void MyWordsRecordController::showList()
{
    if (emptyNotice_) emptyNotice_->removeFromSuperview();
    emptyNotice_.reset();
    tableView_->setHidden(false);
    editButton_->setHidden(wordGroups_->empty());
}
