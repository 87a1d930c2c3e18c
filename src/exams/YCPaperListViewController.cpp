/*
 * Lists the papers, fetches one package at a time and opens a fetched one. A ring tap travels from
 * routerEvent through downloadTapped, a reachability probe and loadExamUrl to the server, whose
 * reply in requestTypeDidFinish starts the transfer that ends in downloadFinished or
 * downloadFailed. The flags isRequestingUrl_ and isDownloading_ keep a second fetch out, and
 * downLoadIndex_ names the row being worked on, for progress, redraws and the confirm dialog
 * alike. Rows are drawn from these fields and from the files on disk, so state has to change
 * before a row is reloaded.
 */
#include "exams/YCPaperListViewController.h"

#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "exams/ExamLists.h"
#include "exams/YCConfirmTestView.h"
#include "exams/YCDataInfo.h"
#include "exams/YCListeningViewController.h"
#include "exams/YCSpokenViewController.h"
#include "exams/YCPaperListTableViewCell.h"
#include "exams/paper/PaperIds.h"
#include "exams/paper/PaperPackage.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/net/FileDownload.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {
constexpr double kTitleHeight = 64;
constexpr std::chrono::seconds kIdleTimeout{30};
constexpr const char* kTag = "YCPaperList";

void hint(const std::string& text) { ui::Hint::show(text); }

// Turns each '@' into an apostrophe, so "Let@s talk" is shown as "Let's talk". It works on a copy
// and papers_ keeps the raw name.
std::string shownName(std::string name)
{
    std::replace(name.begin(), name.end(), '@', '\'');
    return name;
}

bool isWebAddress(const std::string& url) { return url.rfind("http://", 0) == 0 || url.rfind("https://", 0) == 0; }
} // namespace

YCPaperListViewController::YCPaperListViewController() : ui::ViewController("YCPaperListViewController") {}

// Stops a transfer still under way and deletes its partial file. The error_code overload keeps a
// failed delete from throwing out of the destructor.
YCPaperListViewController::~YCPaperListViewController()
{
    if (download_) download_->cancel();
    std::error_code error;
    if (!partFile_.empty()) fs::remove(partFile_, error);
}

// shared_from_this needs a shared_ptr that already owns the screen, so this cannot be called from
// the constructor; delegates are wired in viewDidLoad instead.
std::shared_ptr<YCPaperListViewController> YCPaperListViewController::self()
{
    return std::static_pointer_cast<YCPaperListViewController>(shared_from_this());
}

void YCPaperListViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    titleView_ = YCTitleView::loaded({0, 0, screen.width, kTitleHeight});
    table_ = std::make_shared<ui::TableView>(ui::Rect{0, kTitleHeight, screen.width, screen.height - kTitleHeight});
    confirm_ = YCConfirmTestView::make({0, 0, screen.width, screen.height});
    // Added first, the full-screen dialog lies beneath the title and the table, which together
    // cover it. showConfirm only changes this order.
    root->addSubview(confirm_);
    root->addSubview(titleView_);
    root->addSubview(table_);
    setView(root);
}

void YCPaperListViewController::viewDidLoad()
{
    navigationItem().setHidesBackButton(true);
    titleView_->delegate = self();
    titleView_->setTitleLabelWhithText(YCDataInfo::sharedDataInfo().currentBookName);
    table_->setDataSource(self());
    table_->setDelegate(self());
    showConfirm(false);
    showHud("加载中");
    // The parameter is sent as it stands, so setParameter has to be called before the view loads.
    // The answer arrives in one of the two requestType methods.
    RequestManager::sharedRequestManager()->getExamYCList(parameter_);
}

void YCPaperListViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true, false);
    // The screen listens for replies from appearing until viewWillDisappear takes it off again;
    // the two calls have to stay paired.
    RequestManager::sharedRequestManager()->addDelegate(std::static_pointer_cast<RequestManagerDelegate>(self()));
}

void YCPaperListViewController::viewWillDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(std::static_pointer_cast<RequestManagerDelegate>(self()));
}

// The dialog is not hidden but covered, so being shown means being the last, topmost subview of
// its parent.
bool YCPaperListViewController::isConfirmShown() const
{
    return confirm_ && confirm_->superview() && confirm_->superview()->subviews().back() == confirm_;
}

// Moves the dialog above or below the list. The start hint is taken down first so that it does not
// lie over the question.
void YCPaperListViewController::showConfirm(bool shown)
{
    if (!shown) {
        view().sendSubviewToBack(confirm_.get());
        return;
    }
    dismissStartHint();
    view().bringSubviewToFront(confirm_.get());
}

void YCPaperListViewController::dismissStartHint()
{
    // The pointer is weak, so a hint that has already gone by itself simply fails to lock.
    if (auto shown = startHint_.lock()) shown->removeFromSuperview();
    startHint_.reset();
}

void YCPaperListViewController::showHud(const std::string& text)
{
    // Any earlier HUD is hidden first; otherwise replacing hud_ would lose the handle needed to
    // hide it.
    hideHud();
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText(text);
}

void YCPaperListViewController::hideHud()
{
    if (hud_) hud_->hide(true);
    hud_.reset();
}

// ---- rows

std::string YCPaperListViewController::examIdAt(int row) const
{
    // A row outside the list gives an empty id instead of an out-of-range access.
    if (row < 0 || row >= static_cast<int>(papers_.size())) return {};
    return ExamLists::text(papers_[static_cast<std::size_t>(row)], "examId");
}

std::optional<fs::path> YCPaperListViewController::zipAt(int row) const
{
    // The id becomes part of paths that are written and deleted, so callers treat an empty result
    // as a paper that cannot be fetched or opened.
    const std::string examId = examIdAt(row);
    if (examId == "(null)" || !exams::isSafeId(examId)) return std::nullopt;
    return PaperPackage::zipPath(fnd::StorageFolders::documents(), examId);
}

// The zip on disk is the only record of a download; no flag is kept. A file system error counts as
// not downloaded.
bool YCPaperListViewController::isDownloaded(int row) const
{
    const auto zip = zipAt(row);
    std::error_code error;
    return zip && fs::is_regular_file(*zip, error);
}

std::shared_ptr<ui::TableViewCell> YCPaperListViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::dynamic_pointer_cast<YCPaperListTableViewCell>(table.dequeueReusableCell(YCPaperListTableViewCell::kIdentifier));
    if (!cell) cell = std::make_shared<YCPaperListTableViewCell>();
    cell->indexpath = path;
    // The index is used unchecked because numberOfRows reports papers_.size(). Whoever replaces
    // papers_ must therefore call reloadData at once, as both list replies do.
    cell->setPaperTitle(shownName(ExamLists::text(papers_[static_cast<std::size_t>(path.row)], "examName")));
    cell->setcontent(isDownloaded(path.row));
    // A reused or reloaded cell has lost the cancel picture, so it is restored from the shared
    // state for the row being fetched.
    if (downLoadIndex_ == path && (isDownloading_ || isRequestingUrl_)) cell->showFetching();
    return cell;
}

ui::TableViewCellEditingStyle YCPaperListViewController::editingStyleForRow(ui::TableView&, ui::IndexPath path)
{
    // canEditRow accepts every row, so this is where rows with nothing to delete are kept from
    // offering it.
    return isDownloaded(path.row) ? ui::TableViewCellEditingStyle::Delete : ui::TableViewCellEditingStyle::None;
}

void YCPaperListViewController::commitEditing(ui::TableView&, ui::TableViewCellEditingStyle style, ui::IndexPath path)
{
    // zipAt has to succeed before anything is deleted, since it checks the id that also names the
    // folder given to remove_all.
    const auto zip = zipAt(path.row);
    if (style != ui::TableViewCellEditingStyle::Delete || !zip) return;
    std::error_code error;
    fs::remove_all(PaperPackage::folderPath(fnd::StorageFolders::documents(), examIdAt(path.row)), error);
    // isDownloaded looks at the zip alone, so removing it is what makes the reloaded row offer the
    // download again. A failure to remove the folder does not stop this step.
    fs::remove(*zip, error);
    table_->reloadRows({path}, ui::TableViewRowAnimation::Fade);
}

void YCPaperListViewController::reloadCurrentRow()
{
    // The remembered row can outlive the list it came from, so a row past the end of a shorter
    // list is skipped.
    if (downLoadIndex_ && downLoadIndex_->row < static_cast<int>(papers_.size())) table_->reloadRows({*downLoadIndex_});
}

// ---- the list

void YCPaperListViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    // A fresh list replaces the shown one and is also saved, under its book id, for
    // requestTypeDidFailWithError to fall back on.
    if (type == kRequestTypeGetExamYCList) {
        hideHud();
        papers_ = ExamLists::member(result, "examList");
        const nlohmann::json* reply = result.json();
        // A missing or non-object reply gives book id 0 instead of a failed lookup.
        const std::int64_t bookId = reply && reply->is_object() ? ReplyValue::integer(*reply, "bookId") : 0;
        DataSource::sharedDataSource()->saveExamLessons(ExamLists::archived(papers_), bookId);
        table_->reloadData();
        // Runs last because it searches papers_ and may scroll the table, which must already hold
        // the new rows.
        selectHomework();
    } else if (type == kRequestTypeGetExamUrl && isRequestingUrl_) {
        hideHud();
        // Cleared before startDownload, because a refused address reloads the row at once and
        // cellForRow would still draw it as being fetched.
        isRequestingUrl_ = false;
        const nlohmann::json* reply = result.json();
        // Without a reply object the address becomes "(null)", which fails the web address test
        // and ends in downloadFailed. The id is the one remembered with the request, not one
        // looked up again by row.
        startDownload(reply && reply->is_object() ? ExamLists::text(*reply, "examUrl") : "(null)", requestedExamId_);
    }
}

void YCPaperListViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeGetExamYCList) {
        hideHud();
        const auto& lessons = DataSource::sharedDataSource()->tExamLessons;
        // With no answer from the server, the papers saved earlier for this book are shown
        // instead. The homework selection is not run on this path.
        papers_ = ExamLists::stored(lessons, std::to_string(ReplyValue::integerOfText(parameter_["bookId"])));
        table_->reloadData();
    } else if (type == kRequestTypeGetExamUrl && isRequestingUrl_) {
        hideHud();
        hint("网络故障，请稍后重试");
        // The flag has to fall before the reload, or the row would keep its cancel picture.
        isRequestingUrl_ = false;
        reloadCurrentRow();
    }
}

// Acts on the first paper whose shown name equals the current paper name: "Result_loading" scrolls
// to it and starts the fetch, "Result_loaded" opens it as a tap would. Pages without "Result" in
// their name, such as "Test", leave the list alone.
void YCPaperListViewController::selectHomework()
{
    const std::string& name = YCDataInfo::sharedDataInfo().currentPaperName;
    const std::string& from = parameter_["fromPage"];
    if (name.empty() || from.find("Result") == std::string::npos) return;
    for (std::size_t row = 0; row < papers_.size(); ++row) {
        if (shownName(ExamLists::text(papers_[row], "examName")) != name) continue;
        const ui::IndexPath path{0, static_cast<int>(row)};
        downLoadIndex_ = path;
        if (from == "Result_loading") {
            table_->scrollToRow(path, ui::TableViewScrollPosition::Top, true);
            downloadTapped(path);
        } else if (from == "Result_loaded") {
            didSelectRow(*table_, path);
        }
        return;
    }
}

// ---- taps

void YCPaperListViewController::didSelectRow(ui::TableView&, ui::IndexPath path)
{
    if (isDownloaded(path.row)) {
        // confirmDone takes the paper from downLoadIndex_, so it has to point at this row before
        // the dialog opens.
        downLoadIndex_ = path;
        parserExamWithIndexPath(path);
        return;
    }
    hint(downLoadIndex_ == path ? "请等待下载完成" : "请先下载哦~");
    downLoadIndex_ = path;
}

void YCPaperListViewController::routerEvent(const std::string& name, const ui::UserInfo& userInfo)
{
    if (name == YCPaperListTableViewCell::kDownloadEvent) {
        auto it = userInfo.find("ycDownloadPaper");
        // any_cast throws if the value is not an IndexPath, so whoever raises this event must
        // store exactly that type, as the cell does.
        if (it != userInfo.end()) downloadTapped(std::any_cast<ui::IndexPath>(it->second));
    } else if (name == YCConfirmTestView::kDoneEvent) {
        confirmDone(userInfo);
    } else if (name == YCConfirmTestView::kCancelEvent) {
        showConfirm(false);
    }
}

void YCPaperListViewController::downloadTapped(ui::IndexPath path)
{
    // An idle screen starts a fetch, a tap on another row while busy is turned away, and a tap on
    // the row being downloaded cancels it. A second tap while the address is still being requested
    // gets as far as loadExamUrl, which returns without asking twice.
    const bool busy = isRequestingUrl_ || isDownloading_;
    if (busy && downLoadIndex_ != path) {
        hint("请等待当前下载完成");
        return;
    }
    if (isDownloading_) {
        requestCancel();
        hint("取消下载");
        // The row is copied before downLoadIndex_ is cleared, since it still has to be redrawn.
        // requestCancel has already lowered isDownloading_, so it comes back with the download
        // picture.
        const auto row = downLoadIndex_;
        downLoadIndex_.reset();
        if (row) table_->reloadRows({*row});
        return;
    }
    // The probe answers later, possibly after the screen has gone, so the callback holds it weakly
    // and does nothing if it cannot be locked.
    std::weak_ptr<YCPaperListViewController> weak = self();
    net::Reachability::probe(fnd::Configuration::shared()->string("servers.probeHost"), [weak, path](bool reachable) {
        auto screen = weak.lock();
        if (!screen) return;
        if (!reachable) {
            ui::AlertView::make("提示", "下载失败，请检查网络。", "确定")->show();
            return;
        }
        screen->startHint_ = ui::Hint::show("开始下载");
        screen->downLoadIndex_ = path;
        screen->loadExamUrl(path);
    });
}

void YCPaperListViewController::loadExamUrl(ui::IndexPath path)
{
    // Two taps can each start a probe before either answers; the second to arrive stops here.
    if (isRequestingUrl_) return;
    const std::string examId = examIdAt(path.row);
    if (!zipAt(path.row)) {
        hint("暂不支持该试卷，请在网站端练习");
        return;
    }
    isRequestingUrl_ = true;
    // Kept until the reply comes, so the package is stored under the id that was asked for.
    requestedExamId_ = examId;
    if (auto* cell = dynamic_cast<YCPaperListTableViewCell*>(table_->cellForRow(path))) cell->showFetching();
    // The id goes into a copy, so parameter_ does not carry one paper's id into later requests.
    auto parameter = parameter_;
    parameter["examId"] = examId;
    RequestManager::sharedRequestManager()->getExamYCUrl(parameter);
}

// ---- the download

void YCPaperListViewController::startDownload(const std::string& url, const std::string& examId)
{
    if (isDownloading_) return;
    // The address comes from the server's reply, and anything but http or https is handled as a
    // failed download before any state is set up.
    if (!isWebAddress(url)) {
        fnd::Log::warning(kTag, "refused a package address that is not http or https");
        downloadFailed();
        return;
    }
    const fs::path documents = fnd::StorageFolders::documents();
    const fs::path zip = PaperPackage::zipPath(documents, examId);
    partFile_ = zip.string() + ".part";
    std::error_code error;
    // A partial file left from an earlier attempt is removed so that it cannot mix with this body.
    fs::remove(partFile_, error);
    isDownloading_ = true;
    alertForProgress_ = 0;
    std::weak_ptr<YCPaperListViewController> weak = self();
    net::FileDownload::Handlers handlers;
    handlers.progress = [weak](std::int64_t inFile, std::int64_t expected) {
        if (auto screen = weak.lock()) screen->downloadProgress(inFile, expected);
    };
    // The path is captured by value because requestCancel clears partFile_, while the callback
    // still needs the file it was started with.
    handlers.completed = [weak, part = partFile_, examId](std::int64_t, std::int64_t) {
        if (auto screen = weak.lock()) screen->downloadFinished(part, examId);
    };
    handlers.failed = [weak](net::HttpError) {
        if (auto screen = weak.lock()) screen->downloadFailed();
    };
    const std::int64_t sizeLimit =
        fnd::Configuration::shared()->integer("net.maxDownloadBytes", net::FileDownload::kDefaultSizeLimit);
    download_ = net::FileDownload::start(url, partFile_, kIdleTimeout, std::move(handlers), nullptr, sizeLimit);
}

void YCPaperListViewController::downloadProgress(std::int64_t inFile, std::int64_t expected)
{
    // Without a usable size the ring stays where it is until the end.
    if (expected <= 0) return;
    // With 50 of 200 bytes in the file this gives 0.25. The cap holds it at 1 when more arrives
    // than was announced.
    alertForProgress_ = std::min(1.0, static_cast<double>(inFile) / static_cast<double>(expected));
    if (!downLoadIndex_) return;
    // dynamic_cast of a null pointer is null, so a row without a cell is skipped while
    // alertForProgress_ still records the value.
    if (auto* cell = dynamic_cast<YCPaperListTableViewCell*>(table_->cellForRow(*downLoadIndex_)))
        cell->downloadProgressView().setProgress(static_cast<float>(alertForProgress_));
}

void YCPaperListViewController::downloadFinished(const fs::path& part, const std::string& examId)
{
    // install returns a value only to refuse, and that value is the reason for the log; an empty
    // result means the package is in place.
    if (auto refusal = PaperPackage::install(part, fnd::StorageFolders::documents(), examId)) {
        fnd::Log::warning(kTag, "the downloaded package is not usable: " + *refusal);
        hint("下载失败，请重试");
        // Cancelling before the reload lowers isDownloading_, which cellForRow reads to choose the
        // row's picture.
        requestCancel();
        reloadCurrentRow();
        return;
    }
    // Success does not go through requestCancel, so the same fields are settled here. Progress
    // stays at 1, which the back button accepts as finished.
    download_.reset();
    partFile_.clear();
    isDownloading_ = false;
    alertForProgress_ = 1;
    dismissStartHint();
    reloadCurrentRow();
}

void YCPaperListViewController::downloadFailed()
{
    // Reached for a refused address as well as for a broken transfer, so it must work when no
    // download was ever started.
    hint("请求超时,请重试");
    requestCancel();
    reloadCurrentRow();
}

// Returns the screen to its idle state, and may be called when nothing is running because each
// step tests for something to undo. The transfer is cancelled before its file is deleted, so that
// it is not still writing there. It does not redraw the row; callers do that afterwards.
void YCPaperListViewController::requestCancel()
{
    dismissStartHint();
    if (download_) download_->cancel();
    download_.reset();
    std::error_code error;
    if (!partFile_.empty()) fs::remove(partFile_, error);
    partFile_.clear();
    isDownloading_ = false;
    alertForProgress_ = 0;
}

// ---- opening and confirming

void YCPaperListViewController::parserExamWithIndexPath(ui::IndexPath path)
{
    showHud("获得试卷");
    const std::string examId = examIdAt(path.row);
    PaperPackage::Support support;
    if (zipAt(path.row)) support = PaperPackage::open(fnd::StorageFolders::documents(), examId);
    else support.refusal = "unsafe exam id";
    hideHud();
    // Replaced before the support test, so a refused paper does not leave the previous paper's
    // model behind.
    examModel_ = support.exam;
    if (!support.supported()) {
        // The refusal is read without a test, so an unsupported result must always carry one; the
        // unsafe id branch sets its own.
        fnd::Log::info(kTag, "paper not supported: " + *support.refusal);
        hint("暂不支持该试卷，请在网站端练习");
        return;
    }
    confirm_->index = path;
    confirm_->setContentWithDataArray(std::vector<std::string>{"是否进入考试"},
                                      ExamLists::text(papers_[static_cast<std::size_t>(path.row)], "examName"));
    showConfirm(true);
}

void YCPaperListViewController::confirmDone(const ui::UserInfo&)
{
    // The row set on opening comes first, and the table's selection is used only when there is
    // none.
    std::optional<ui::IndexPath> path = downLoadIndex_ ? downLoadIndex_ : table_->indexPathForSelectedRow();
    if (!path || path->row >= static_cast<int>(papers_.size())) return;
    const nlohmann::json& paper = papers_[static_cast<std::size_t>(path->row)];
    YCDataInfo& context = YCDataInfo::sharedDataInfo();
    // The shared context is filled before the check screen is made and pushed, so it already
    // describes the chosen paper by then.
    context.currentExamId = ExamLists::text(paper, "examId");
    context.currentPaperName = ExamLists::text(paper, "examName");
    context.currentHomeWorkId = ExamLists::text(paper, "homeWorkId");
    std::shared_ptr<ui::ViewController> check;
    if (ReplyValue::integerOfText(parameter_["examType"]) == 1) {
        // find is used instead of operator[] so that a missing homework id becomes "(null)" and
        // adds no empty entry to the map.
        auto it = parameter_.find("otherHomeworkId");
        check = std::make_shared<YCListeningViewController>(it == parameter_.end() ? "(null)" : it->second);
    } else {
        check = std::make_shared<YCSpokenViewController>();
    }
    if (auto* navigation = navigationController()) navigation->pushViewController(check, true);
    // The dialog goes back beneath the list, so returning from the check shows the papers and not
    // the question.
    showConfirm(false);
}

// ---- leaving

void YCPaperListViewController::YCTitleViewBackButtonClick()
{
    // requestCancel leaves progress at 0 and downloadFinished leaves it at 1, so those values
    // without a running download mean nothing is lost by leaving. A download at 0.4 asks first.
    if (!isDownloading_ && (alertForProgress_ == 0 || alertForProgress_ == 1)) {
        leave();
        return;
    }
    auto alert = ui::AlertView::make("提示", "试卷正在下载，离开本页将导致下载终止。 确认离开？", "取消", {"确认"});
    alert->setTag(kLeaveAlertTag);
    alert->setDelegate(self());
    alert->show();
}

void YCPaperListViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    // Index 1 is the confirming button that follows the cancel button; any other index keeps the
    // screen and its download.
    if (alert.tag() == kLeaveAlertTag && index == 1) leave();
}

void YCPaperListViewController::leave()
{
    // The transfer and its partial file are dropped before the pop, not left to whenever the
    // screen is destroyed.
    requestCancel();
    if (auto* navigation = navigationController()) {
        navigation->popViewController(true);
        // After the pop the top controller is the one returned to. One that is a
        // YCTitleViewDelegate is taken to have its own title view, as this screen does; others get
        // the navigation bar back.
        if (auto* top = navigation->topViewController(); top && !dynamic_cast<YCTitleViewDelegate*>(top))
            navigation->setNavigationBarHidden(false, false);
    }
}
