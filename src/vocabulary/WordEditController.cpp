/*
 * Runs a list of words with ticks, from building the screen to sending the ticked words off and
 * handing the list back. Taps change the tick on the shared record and a running count, and that
 * count decides whether the two action buttons are enabled. An action gathers the ticked places,
 * passes them to NotebookRemoval and leaves the screen once the count is zero. Pages arrive
 * through the request delegate, which the footer's action registers before it asks and
 * viewDidDisappear removes.
 */
#include "vocabulary/WordEditController.h"

#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "vocabulary/NotebookRemoval.h"
#include "vocabulary/VocabularyViews.h"
#include "vocabulary/WordTableViewCell.h"

namespace {

const ui::Color kReviewBlue = ui::Color::rgb(27, 130, 254);
const ui::Color kDeleteRed = ui::Color::rgb(255, 59, 48);

} // namespace

// Passes its own suffixes, since this layout's variants are spelled with underscores and not with
// the hyphens that layoutName uses by default.
WordEditController::WordEditController()
    : ui::ViewController(VocabularyViews::layoutName("WordEditController", "_ipad", "_4"))
{
}

WordEditController::~WordEditController() = default;

std::shared_ptr<WordEditController> WordEditController::self()
{
    // shared_from_this needs a shared_ptr that already owns the screen, so this can't be used in
    // the constructor; the wiring waits for viewDidLoad.
    return std::static_pointer_cast<WordEditController>(shared_from_this());
}

void WordEditController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, bar = VocabularyViews::barHeight();
    const double bottom = VocabularyViews::size(90, 60);
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    root->addSubview(VocabularyViews::titleBar(w, "编辑"));
    const double buttonWidth = VocabularyViews::size(140, 90);
    back_ = VocabularyViews::barButton({0, 0, buttonWidth * 2 / 3, bar}, "back", "返回");
    selectAll_ = VocabularyViews::barButton({w - buttonWidth, 0, buttonWidth, bar}, "selectAll", "全选");
    root->addSubview(back_);
    root->addSubview(selectAll_);
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, bar, w, screen.height - bar - bottom});
    tableView_->setName("tableView");
    root->addSubview(tableView_);
    // The 60 is three gaps of 20: left, middle and right. At a width of 320 each button is 130
    // wide, and they start at 20 and 170.
    const double actionWidth = (w - 60) / 2, actionHeight = VocabularyViews::size(60, 40);
    // Centres the buttons in the bottom strip: on a phone the strip is 60 and a button 40, so they
    // sit 10 below its top.
    const double y = screen.height - bottom + (bottom - actionHeight) / 2;
    const double font = VocabularyViews::size(24, 17);
    noReView_ = VocabularyViews::button({20, y, actionWidth, actionHeight}, "noReViewBtn", "已复习", kReviewBlue, font);
    delete_ = VocabularyViews::button({40 + actionWidth, y, actionWidth, actionHeight}, "deleteBtn", "删除", kDeleteRed, font);
    root->addSubview(noReView_);
    root->addSubview(delete_);
    setView(root);
}

void WordEditController::viewDidLoad()
{
    // The screen owns the footer and the buttons that hold these closures, so a strong pointer
    // here would form a cycle and keep the screen alive.
    std::weak_ptr<WordEditController> weak = self();
    back_->addTarget(ui::weakAction(self(), &WordEditController::popToWordRecord), ui::TouchUpInside);
    noReView_->addTarget(ui::weakAction(self(), &WordEditController::noReView), ui::TouchUpInside);
    delete_->addTarget(ui::weakAction(self(), &WordEditController::DeleteSelectedCell), ui::TouchUpInside);
    selectAll_->addTarget(
        [weak](ui::Control& control) {
            if (auto screen = weak.lock()) screen->selectAll(static_cast<ui::Button&>(control));
        },
        ui::TouchUpInside);
    footer_ = std::make_shared<PagingFooter>([weak] {
        if (!weak.lock()) return;
        auto screen = weak.lock();
        // Registered before the request goes out, so that the reply finds this screen listening.
        RequestManager::sharedRequestManager()->addDelegate(screen);
        RequestManager::sharedRequestManager()->getNotepadWordMess(std::to_string(screen->page_));
    });
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    enableActions(false);
}

void WordEditController::viewWillAppear(bool)
{
    // The screen draws its own title bar, so the navigation controller's bar is hidden.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    footer_->attach(*tableView_);
}

void WordEditController::viewDidDisappear(bool) { RequestManager::sharedRequestManager()->removeDelegate(self()); }

void WordEditController::loadMoreData() { footer_->load(); }

void WordEditController::enableActions(bool enabled)
{
    const ui::Color disabled = ui::Color::rgb(200, 200, 200);
    noReView_->setEnabled(enabled);
    noReView_->setBackgroundColor(enabled ? kReviewBlue : disabled);
    delete_->setEnabled(enabled);
    delete_->setBackgroundColor(enabled ? kDeleteRed : disabled);
}

// ---- replies

void WordEditController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type != kRequestTypeGetNotepadWordMess) return;
    const nlohmann::json* page = result.json();
    if (page && page->is_array()) {
        // Only a page with entries moves the number on: with page_ at 3, a filled reply makes it
        // 4, while an empty one leaves 3 to be asked for again.
        if (!page->empty()) ++page_;
        for (const auto& entry : *page) wordsArray_->push_back(WordsRecord::wordsRecordWithDict(entry));
        tableView_->reloadData();
    }
    // Reached for a malformed reply too, so the footer doesn't stay in its loading state.
    footer_->finishLoading(*tableView_);
}

void WordEditController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject& userData)
{
    // page_ is left alone, so the next load asks for the same page again.
    if (type == kRequestTypeGetNotepadWordMess) return footer_->finishLoading(*tableView_);
    if (type != kRequestTypeGetReviewWordResult) return;
    // The removal travels with its request as user data, so a failure is undone from the very
    // removal that was sent, not from whatever is ticked now.
    auto removal = userData.object<NotebookRemoval>();
    if (!removal) return;
    removal->restore(*wordsArray_);
    tableView_->reloadData();
    ui::Hint::show(NotebookRemoval::kRestoredHint);
}

// ---- ticks

int WordEditController::numberOfRows(ui::TableView&, int) { return static_cast<int>(wordsArray_->size()); }

std::optional<double> WordEditController::heightForRow(ui::TableView&, ui::IndexPath) { return VocabularyViews::size(60, 44); }

std::shared_ptr<ui::TableViewCell> WordEditController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = WordTableViewCell::cellWithTableView(table);
    // A row outside the list yields a cell with no word set, not an out-of-range read.
    if (path.row >= 0 && static_cast<std::size_t>(path.row) < wordsArray_->size())
        cell->setWord((*wordsArray_)[static_cast<std::size_t>(path.row)]);
    return cell;
}

void WordEditController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    table.deselectRow(path, true);
    if (path.row < 0 || static_cast<std::size_t>(path.row) >= wordsArray_->size()) return;
    WordsRecord& record = *(*wordsArray_)[static_cast<std::size_t>(path.row)];
    // Reads the tick before the next line flips it: a ticked row takes one off the count, an
    // unticked row adds one.
    selectedCount_ += record.isChecked ? -1 : 1;
    record.isChecked = !record.isChecked;
    enableActions(selectedCount_ > 0);
    table.reloadRows({path}, ui::TableViewRowAnimation::Automatic);
}

void WordEditController::selectAll(ui::Button& sender)
{
    sender.setSelected(!sender.isSelected());
    const bool all = sender.isSelected();
    for (const auto& record : *wordsArray_) record->isChecked = all;
    // Set outright, not adjusted, because some rows may already be ticked: with 2 of 30 ticked,
    // selecting all gives 30, not 32.
    selectedCount_ = all ? static_cast<int>(wordsArray_->size()) : 0;
    enableActions(all);
    sender.setTitle(all ? "取消全选" : "全选");
    tableView_->reloadData();
}

// ---- actions

std::vector<std::size_t> WordEditController::addwordsToNotepadIds()
{
    std::vector<std::size_t> places;
    for (std::size_t i = 0; i < wordsArray_->size(); ++i)
        if ((*wordsArray_)[i]->isChecked) {
            places.push_back(i);
            --selectedCount_;
        }
    return places;
}

void WordEditController::noReView() { act(NotebookRemoval::kReviewed); }

void WordEditController::DeleteSelectedCell() { act(NotebookRemoval::kDeleted); }

void WordEditController::act(const char* reviewType)
{
    // The places index the list as it stands now, so the list must not change before send() has
    // received them.
    const std::vector<std::size_t> places = addwordsToNotepadIds();
    if (places.empty()) return;
    notepadIds_ = NotebookRemoval::send(*wordsArray_, places, reviewType)->notepadIds();
    tableView_->reloadData();
    // With 3 words ticked, gathering them brought the count from 3 to 0, so the editor closes
    // without waiting for the server's reply.
    if (selectedCount_ == 0) {
        enableActions(false);
        popToWordRecord();
    }
}

void WordEditController::popToWordRecord()
{
    // The records are shared with whoever supplied the list, so ticks left set would still be
    // there when the list is next edited.
    for (const auto& record : *wordsArray_) record->isChecked = false;
    // Handed over before the pop, so the receiver has the list and page by the time this screen
    // goes. A delegate that no longer exists is skipped.
    if (auto delegate = delegate_.lock()) delegate->wordEditPopWithArray(wordsArray_, page_);
    if (auto* navigation = navigationController()) navigation->popViewController(false);
}
