/*
 * Lists wrongly answered words and adds them to the notepad, singly or all at once. errorType_
 * selects the request: 1 fetches the words for the ids passed in, 0 asks for the error words
 * without ids. The reply fills wordsArray_, which then drives the rows, the index in each button's
 * tag and the isAdded marks. Every upload carries a NotepadAddition that comes back as userData,
 * and from it the reply handlers tell a single word from the whole list. Replies are received only
 * between viewWillAppear and viewWillDisappear.
 */
#include "vocabulary/ErrorReviewViewController.h"

#include "core/BackButton.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "vocabulary/ErrorWordCell.h"
#include "vocabulary/VocabularyViews.h"

namespace {

const ui::Color kAddAllBlue = ui::Color::rgb(27, 130, 254);
const char* const kLoading = "Loading";

// Puts commas between the ids only: "12" and "7" give "12,7", and an empty list gives an empty
// text.
std::string joined(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : ",") + id;
    return text;
}

} // namespace

ErrorReviewViewController::ErrorReviewViewController() : ErrorReviewViewController(0, {}) {}

ErrorReviewViewController::ErrorReviewViewController(int errorType, std::string errorIds)
    : ui::ViewController(VocabularyViews::layoutName("ErrorReviewViewController")),
      errorType_(errorType),
      errorIds_(std::move(errorIds))
{
}

ErrorReviewViewController::~ErrorReviewViewController() = default;

std::shared_ptr<ErrorReviewViewController> ErrorReviewViewController::self()
{
    return std::static_pointer_cast<ErrorReviewViewController>(shared_from_this());
}

void ErrorReviewViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, bar = VocabularyViews::size(80, 56);
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::rgb(232, 232, 232));
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, w, screen.height - 64 - bar});
    // The table ends where the button bar begins, and the button is centred in that bar. With a
    // height of 568, a bar of 56 and a button of 40, the table is 448 high and the button starts
    // at 456.
    tableView_->setName("myTableView");
    tableView_->setBackgroundColor(ui::Color::rgb(232, 232, 232));
    root->addSubview(tableView_);
    const double buttonHeight = VocabularyViews::size(56, 40), buttonWidth = VocabularyViews::size(320, 200);
    addAllButton_ = VocabularyViews::button({(w - buttonWidth) / 2, screen.height - 64 - bar + (bar - buttonHeight) / 2,
                                             buttonWidth, buttonHeight},
                                            "addAllButton", "全部添加", kAddAllBlue, VocabularyViews::size(24, 17));
    root->addSubview(addAllButton_);
    setView(root);
}

void ErrorReviewViewController::viewDidLoad()
{
    setTitle("错词回顾");
    BackButton::install(*this);
    addAllButton_->addTarget(ui::weakAction(self(), &ErrorReviewViewController::addAllAction), ui::TouchUpInside);
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    tableView_->allowsSelection = false;
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    if (errorType_ == 1) {
        setTitle("错误回顾");
        // With no ids there is nothing to ask for, so the empty state appears without a HUD or a
        // request.
        if (errorIds_.empty()) return noWordDisplay();
    } else if (errorType_ == 0) {
        errorIds_.clear();
    } else {
        // Any other type loads nothing; wordsArray_ stays unset and the table has no rows.
        return;
    }
    // The HUD goes up before the request, so even a very early reply finds it and can hide it.
    showHud(kLoading);
    load();
}

void ErrorReviewViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void ErrorReviewViewController::viewWillDisappear(bool) { RequestManager::sharedRequestManager()->removeDelegate(self()); }

// Serves both the first request and the retry, so it depends only on members that stay unchanged
// between them.
void ErrorReviewViewController::load()
{
    if (errorType_ == 1)
        RequestManager::sharedRequestManager()->getWrongWordWithErrorIDs(errorIds_);
    else
        RequestManager::sharedRequestManager()->getErrorWordMess();
}

void ErrorReviewViewController::showHud(const std::string& label)
{
    // hud_ remembers one HUD; an earlier one must go first or nothing could hide it any more.
    hideHud();
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText(label);
}

void ErrorReviewViewController::hideHud()
{
    if (hud_) hud_->hide(true);
    hud_.reset();
}

// ---- adding

void ErrorReviewViewController::addWord(ui::Button& sender)
{
    // Disabled before anything else, so a second tap cannot send the same word again.
    sender.setEnabled(false);
    if (!wordsArray_ || sender.tag() < 0 || static_cast<std::size_t>(sender.tag()) >= wordsArray_->size()) return;
    ErrorWord& word = (*wordsArray_)[static_cast<std::size_t>(sender.tag())];
    // Marked before the server has answered, so a redrawn row and addAllAction already count the
    // word as added. addFailed takes the mark back.
    word.isAdded = true;
    RequestManager::sharedRequestManager()->uploadNotepadWithWordIDs(
        word.wordID, std::make_shared<NotepadAddition>(NotepadAddition{false, word.wordID}));
}

void ErrorReviewViewController::addAllAction()
{
    isAddAll_ = true;
    addAllButton_->setEnabled(false);
    std::vector<std::string> ids;
    // Words already added are left out: with ids 5, 7 and 9 and 7 added, "5,9" is sent.
    if (wordsArray_)
        for (const ErrorWord& word : *wordsArray_)
            if (!word.isAdded) ids.push_back(word.wordID);
    if (ids.empty()) return VocabularyViews::alert("单词列表为空，无法添加", "确定");
    showHud("正在添加，请稍后");
    // The whole-list addition needs no word id, because addFinished marks every word.
    RequestManager::sharedRequestManager()->uploadNotepadWithWordIDs(
        joined(ids), std::make_shared<NotepadAddition>(NotepadAddition{true, {}}));
}

void ErrorReviewViewController::addFinished(const NotepadAddition& addition)
{
    // A single success needs no work, as addWord has already marked the word. The flag drops a
    // whole-list reply that is no longer awaited.
    if (!addition.all || !isAddAll_) return;
    hideHud();
    addAllButton_->setTitle("已添加");
    // wordsArray_ is set here, since addAllAction sends a whole-list upload only after finding ids
    // in it.
    for (ErrorWord& word : *wordsArray_) word.isAdded = true;
    tableView_->reloadData();
    isAddAll_ = false;
}

void ErrorReviewViewController::addFailed(const NotepadAddition& addition, const RequestErrorPtr& error)
{
    const std::string message = ScreenHelpers::filled("添加失败.%@", {error ? error->message : std::string()});
    // The words were not marked in advance for a whole-list upload, so a failure only has to make
    // the button usable again.
    if (addition.all) {
        if (!isAddAll_) return;
        addAllButton_->setEnabled(true);
        addAllButton_->setTitle("全部添加");
        VocabularyViews::alert(message, "取消");
        hideHud();
        isAddAll_ = false;
        return;
    }
    if (!wordsArray_) return;
    // The word is found by its id, not by its row, because the addition carries nothing else; the
    // reload then redraws its row.
    for (ErrorWord& word : *wordsArray_)
        if (word.wordID == addition.wordId) word.isAdded = false;
    tableView_->reloadData();
    VocabularyViews::alert(message, "取消");
}

// ---- replies

void ErrorReviewViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    if (type == kRequestTypeGetErrorWordsMess || type == kRequestTypeGetWrongWordsMess) return wordsArrived(result);
    if (type != kRequestTypeGetAddNotepadResult) return;
    if (auto addition = userData.object<NotepadAddition>()) addFinished(*addition);
}

void ErrorReviewViewController::wordsArrived(const RequestObject& result)
{
    hideHud();
    auto words = result.object<std::vector<ErrorWord>>();
    // A reply without a word list counts as an empty one and leads to the empty state.
    wordsArray_ = words ? *words : std::vector<ErrorWord>{};
    if (wordsArray_->empty()) return noWordDisplay();
    tableView_->reloadData();
}

void ErrorReviewViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr& error,
                                                            const RequestObject& userData)
{
    if (type == kRequestTypeGetErrorWordsMess) {
        VocabularyViews::alert("获取本轮错误单词信息失败", "取消");
        hideHud();
        addAllButton_->setHidden(true);
    } else if (type == kRequestTypeGetWrongWordsMess) {
        // Unlike the case above, the HUD stays up here, because the retry continues under it;
        // alertClickedButton hides it when the user declines.
        VocabularyViews::alert("获取错误单词信息失败", "取消", {"重试"}, kRetryAlertTag, self());
        addAllButton_->setHidden(true);
    } else if (type == kRequestTypeGetAddNotepadResult) {
        if (auto addition = userData.object<NotepadAddition>()) addFailed(*addition, error);
    }
}

void ErrorReviewViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    if (alert.tag() != kRetryAlertTag) return;
    if (index == 1)
        load();
    else
        hideHud();
}

// ---- empty state and rows

void ErrorReviewViewController::noWordDisplay()
{
    // Each call adds another picture and text, so it should run once per screen. viewDidLoad
    // returns right after using it, before any load whose reply could lead here again.
    tableView_->setHidden(true);
    addAllButton_->setHidden(true);
    const double w = view().bounds().size.width;
    auto picture = std::make_shared<ui::ImageView>(ui::Rect{(w - 80) / 2, 100, 80, 80}, ui::Image::named("good@2x.png"));
    picture->setName("good");
    view().addSubview(picture);
    auto text = VocabularyViews::label({0, 195, w, 20}, "noWords", 18, ui::Color::rgb(118, 118, 118));
    text->setBackgroundColor(ui::Color::clear());
    text->setText(errorType_ != 0 ? "本次练习没有错误" : "本轮没有错误");
    view().addSubview(text);
}

int ErrorReviewViewController::numberOfRows(ui::TableView&, int)
{
    // No rows before the words arrive, which is what lets heightForRow and cellForRow dereference
    // wordsArray_ unchecked.
    return wordsArray_ ? static_cast<int>(wordsArray_->size()) : 0;
}

std::optional<double> ErrorReviewViewController::heightForRow(ui::TableView&, ui::IndexPath path)
{
    return ErrorWordCell::resizeCellHeightWithModel((*wordsArray_)[static_cast<std::size_t>(path.row)]);
}

std::shared_ptr<ui::TableViewCell> ErrorReviewViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // The row number is part of the identifier, so a reused cell comes back only for the row it
    // was made for.
    const std::string identifier = "myCell" + std::to_string(path.row);
    auto cell = std::dynamic_pointer_cast<ErrorWordCell>(table.dequeueReusableCell(identifier));
    if (!cell) {
        cell = std::make_shared<ErrorWordCell>(identifier);
        // The table owns the cell and the screen owns the table; a strong pointer in the handler
        // would close the circle and keep the screen alive. The handler is added only to a new
        // cell, otherwise one tap would call addWord several times.
        std::weak_ptr<ErrorReviewViewController> weak = self();
        cell->status().addTarget(
            [weak](ui::Control& control) {
                if (auto screen = weak.lock()) screen->addWord(static_cast<ui::Button&>(control));
            },
            ui::TouchUpInside);
    }
    // Runs for reused cells as well, since isAdded may have changed since the row was last drawn.
    cell->refreshCell(path, (*wordsArray_)[static_cast<std::size_t>(path.row)]);
    return cell;
}
