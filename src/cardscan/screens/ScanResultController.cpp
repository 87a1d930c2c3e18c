/*
 * Shows a scanned card's number and answers, then scores and uploads them once the pupil confirms.
 * The number, answers, homework and key are handed in before the view loads, because loading
 * copies the number into its label and settles the key. Confirming scores the answers into
 * parallel lists and a result object, which is saved and sent; the request manager's reply then
 * leads to the scored table or to a retry. One state value decides which list the table shows, and
 * the same result object serves each retry and identifies the replies that belong to this screen.
 */
#include "cardscan/screens/ScanResultController.h"

#include "cardscan/screens/AnswerCell.h"
#include "cardscan/screens/CardScore.h"
#include "cardscan/screens/CardViews.h"
#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/Result.h"
#include "core/ScreenHelpers.h"
#include "core/ScreenMakers.h"
#include "core/request/CardAnswerInfo.h"
#include "core/request/OtherHomeworkInfo.h"
#include "core/request/RequestError.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/WeakAction.h"

namespace {

const ui::Color kRightGreen = ui::Color::rgb(59, 166, 31);

std::int64_t userId()
{
    // Without app info the id is 0, and the card's number is then compared with 0.
    const auto& info = DataSource::sharedDataSource()->appInfo();
    return info ? info->userId : 0;
}

} // namespace

ScanResultController::ScanResultController() = default;
ScanResultController::~ScanResultController() = default;

std::shared_ptr<ScanResultController> ScanResultController::self()
{
    return std::static_pointer_cast<ScanResultController>(shared_from_this());
}

// Must run before the view loads: the key used for scoring is worked out once, in viewDidLoad, and
// a later call would change the homework but not that key.
void ScanResultController::setScanned(std::shared_ptr<OtherHomeworkInfo> homework, std::optional<CardKeyStore::Entry> key)
{
    homework_ = std::move(homework);
    given_ = std::move(key);
}

void ScanResultController::loadView()
{
    const double k = CardViews::scale(), w = CardViews::width();
    const double h = ui::Device::current().screenSize().height - ui::NavigationBar::kHeight;
    auto screen = std::make_shared<ui::View>(ui::Rect{0, 0, ui::Device::current().screenSize().width, h});
    screen->setBackgroundColor(ui::Color::whiteColor());
    // The content sits in its own column inside a full-width white view, so positions below count
    // from the column's left edge; the flexible side margins keep it centred when the width
    // changes.
    auto root = std::make_shared<ui::View>(ui::Rect{CardViews::left(), 0, w, h});
    root->setAutoresizingMask(ui::FlexibleHeight | ui::FlexibleLeftMargin | ui::FlexibleRightMargin);
    screen->addSubview(root);
    root->addSubview(CardViews::label({0, 8 * k, w / 2, 28 * k}, "", "准考证号：", 16));
    identityLabel_ = CardViews::label({w / 2, 8 * k, w / 2, 28 * k}, "identityLabel", "", 16);
    identityLabel_->setTextAlignment(ui::TextAlignment::Left);
    root->addSubview(identityLabel_);
    // These reserve room around the table: the number row and column headings above, the score and
    // buttons below. At scale 1 the headings run from 40 to 68 and the table starts at 72.
    const double top = 72 * k, bottom = 100 * k;
    scanTableView_ = std::make_shared<ui::TableView>(ui::Rect{0, top, w, h - top - bottom});
    scanTableView_->setName("scanTableView");
    scanTableView_->setAutoresizingMask(ui::FlexibleHeight);
    root->addSubview(scanTableView_);
    addHeaderAndButtons(*root, 40 * k, h - bottom);
    setView(screen);
}

void ScanResultController::addHeaderAndButtons(ui::View& root, double top, double bottom)
{
    // Four equal columns, 80 points each at a width of 320. The pupil's answer and the "right"
    // heading share the third column, which works because they are never shown together.
    const double k = CardViews::scale(), w = CardViews::width(), q = w / 4, grey = 0.4;
    root.addSubview(CardViews::label({0, top, q, 28 * k}, "", "题号", 15, ui::Color::white(grey)));
    standardAnswerLabel_ = CardViews::label({q, top, q, 28 * k}, "standardAnswerLabel", "标准答案", 15, ui::Color::white(grey));
    answerLabel_ = CardViews::label({2 * q, top, q, 28 * k}, "answerLabel", "你的答案", 15, ui::Color::white(grey));
    rightLabel_ = CardViews::label({2 * q, top, q, 28 * k}, "rightLabel", "正确", 15, kRightGreen);
    errorLabel_ = CardViews::label({3 * q, top, q, 28 * k}, "errorLabel", "错误", 15, ui::Color::red());
    scoreLabel_ = CardViews::label({0, bottom + 8 * k, w / 2, 30 * k}, "scoreLabel", "得分：", 18);
    scanScoreLabel_ = CardViews::label({w / 2, bottom + 8 * k, w / 2, 30 * k}, "scanScoreLabel", "", 22, kRightGreen);
    scanScoreLabel_->setTextAlignment(ui::TextAlignment::Left);
    const double buttonTop = bottom + 46 * k, buttonWidth = 130 * k;
    scanButton_ = CardViews::button({w / 4 - buttonWidth / 2, buttonTop, buttonWidth, 40 * k}, "scanButton", "重新扫描",
                                    "submit_answer.png");
    submitAnswerButton_ = CardViews::button({3 * w / 4 - buttonWidth / 2, buttonTop, buttonWidth, 40 * k},
                                            "submitAnswerButton", "提交答案", "submit_answer.png");
    confirmButton_ = CardViews::button({w / 2 - buttonWidth / 2, buttonTop, buttonWidth, 40 * k}, "confirmButton", "完成",
                                       "submit_answer.png");
    for (const auto& label : {standardAnswerLabel_, answerLabel_, rightLabel_, errorLabel_}) root.addSubview(label);
    for (const auto& label : {scoreLabel_, scanScoreLabel_}) {
        // The score and buttons keep their distance from the bottom edge, while the table's
        // flexible height takes up a change in the view's height.
        label->setAutoresizingMask(ui::FlexibleTopMargin);
        root.addSubview(label);
    }
    for (const auto& button : {scanButton_, submitAnswerButton_, confirmButton_}) {
        button->setAutoresizingMask(ui::FlexibleTopMargin);
        root.addSubview(button);
    }
    // This is the state before submission; showSubmitted reverses it. The two lists must be kept
    // in step when a view is added to either.
    for (ui::View* hidden : std::initializer_list<ui::View*>{standardAnswerLabel_.get(), rightLabel_.get(), errorLabel_.get(),
                                                             scoreLabel_.get(), scanScoreLabel_.get(), confirmButton_.get()})
        hidden->setHidden(true);
}

void ScanResultController::viewDidLoad()
{
    setTitle("答题卡");
    navigationItem().setHidesBackButton(true);
    submittedTyep_ = false;
    submitanswerType_ = 0;
    datas_.clear();
    identityLabel_->setText(examCardNumber_);
    // Without a homework the key stays null, which scoreAndSend tests before it scores.
    if (homework_) key_ = CardKeyStore::keyFor(*homework_, given_);
    scanTableView_->rowHeight = AnswerCell::rowHeight();
    scanTableView_->registerCell(ScreenHelpers::isTablet() ? AnswerCell::kTabletIdentifier : AnswerCell::kIdentifier,
                                 [] { return std::make_shared<AnswerCell>(); });
    scanTableView_->setDataSource(self());
    scanTableView_->setDelegate(self());
    scanButton_->addTarget(ui::weakAction(self(), &ScanResultController::cameraAction), ui::TouchUpInside);
    submitAnswerButton_->addTarget(ui::weakAction(self(), &ScanResultController::submitAnswer), ui::TouchUpInside);
    confirmButton_->addTarget(ui::weakAction(self(), &ScanResultController::confirmAction), ui::TouchUpInside);
    checkNumber();
}

void ScanResultController::checkNumber()
{
    const std::int64_t id = userId();
    // The comparison is by integer value and not by text. On a mismatch only submitting is
    // blocked; the rescan button stays usable, as that is the way on from here.
    if (ReplyValue::integerOfText(examCardNumber_) == id) return;
    ScreenHelpers::showAlert("提示",
                             "你的准考证号是：" + std::to_string(id) + "，与答题卡上已填涂的不匹配，请重新扫描答题卡。",
                             "确定");
    submitAnswerButton_->setEnabled(false);
    submitAnswerButton_->setBackgroundImage(ui::Image::named("submit_answer_gray.png"));
}

void ScanResultController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    // Registration lasts from here until viewDidDisappear, so replies are handled while the screen
    // is shown. Changing one of the two calls means changing the other.
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void ScanResultController::viewDidDisappear(bool) { RequestManager::sharedRequestManager()->removeDelegate(self()); }

int ScanResultController::numberOfRows(ui::TableView&, int)
{
    // The count must come from the same list that cellForRow indexes: the key's answers after a
    // successful upload, the scanned ones before it.
    return static_cast<int>(submitanswerType_ == kSubmitted ? datas_.size() : answerDatas_.size());
}

std::optional<double> ScanResultController::heightForRow(ui::TableView&, ui::IndexPath) { return AnswerCell::rowHeight(); }

std::shared_ptr<ui::TableViewCell> ScanResultController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = std::static_pointer_cast<AnswerCell>(table.dequeueReusableCell(
        ScreenHelpers::isTablet() ? AnswerCell::kTabletIdentifier : AnswerCell::kIdentifier, path));
    const auto r = static_cast<std::size_t>(path.row);
    cell->problemNum().setText("第 " + std::to_string(r + 1) + " 题");
    // Cells are reused, so visibility and colour are set in both directions for every row instead
    // of relying on how a new cell looks.
    const bool after = submitanswerType_ == kSubmitted;
    cell->standLabel().setHidden(!after);
    cell->NoLabel().setHidden(!after);
    cell->YesLabel().setTextColor(after ? kRightGreen : ui::Color::rgb(51, 51, 51));
    if (!after) {
        cell->YesLabel().setText(answerDatas_[r]);
        return cell;
    }
    cell->standLabel().setText(datas_[r]);
    // An answer is right only when the whole text matches. For a key of "AC", a scanned "AC" goes
    // in the right column, while "A" goes in the wrong column with the right one left empty.
    const bool right = scored_[r] == datas_[r];
    cell->YesLabel().setText(right ? datas_[r] : "");
    // A blank answer is wrong too, and says so in the wrong column.
    cell->NoLabel().setText(right ? "" : scored_[r].empty() ? kBlankAnswer : scored_[r]);
    return cell;
}

void ScanResultController::submitAnswer()
{
    ScreenHelpers::showAlert("提示", "答卷提交后，不可更改。请确认！", "取消", {"确认"}, kConfirmTag, self());
}

void ScanResultController::alertClickedButton(ui::AlertView& alert, int index)
{
    // Index 1 is the button after "取消" in both alerts, "确认" or "重试". The alerts opened without a
    // tag and delegate do not lead here.
    if ((alert.tag() == kConfirmTag || alert.tag() == kRetryTag) && index == 1) scoreAndSend();
}

// Serves both the first submission and a retry. The scanned answers are not altered here, so a
// retry is scored from the same input.
void ScanResultController::scoreAndSend()
{
    if (!key_ || !homework_) {
        ScreenHelpers::showAlert("提示", "未获取到本次作业的答案，请返回重新扫描。", "确定");
        return;
    }
    const CardScore score = CardScore::of(*key_, answerDatas_);
    // Both lists come from one scoring, so the same index means the same title in each; cellForRow
    // relies on that when it compares them.
    datas_ = score.standards;
    scored_ = score.answers;
    totalScore_ = score.totalScore;
    // A retry sends the stored result again, rescored in place.
    const bool stored = result_ != nullptr;
    // The object is created once and then kept, because the reply handlers recognise their request
    // by this very pointer.
    if (!stored) result_ = std::make_shared<Result>();
    score.fill(*result_, *homework_, *key_);
    // Saved only after it has been filled and before it is sent, so the stored result is complete
    // and does not depend on the upload succeeding. A retry skips this step, which avoids a second
    // entry.
    if (!stored) DataSource::sharedDataSource()->saveNewResult(result_);
    fnd::Log::info("ScanResultController", "ScanResultController : " + homework_->otherId);
    RequestManager::sharedRequestManager()->submitCardAnswer(result_);
}

void ScanResultController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    // Compares pointers, not contents, so a reply for another result is ignored. The null test is
    // needed as well: a reply without a result would otherwise equal a result_ that has not been
    // created yet.
    if (type != kRequestTypeSubmitCardAnswer || result.object<Result>() != result_ || !result_) return;
    // A finished request alone is not enough; unless the result is marked as uploaded, the screen
    // stays as it was.
    if (result_->isResultUpload) showSubmitted();
}

void ScanResultController::requestTypeDidFailWithError(int type, const RequestErrorPtr& error, const RequestObject& userData)
{
    // On failure the result is looked for in the request's user data, whereas on success it is the
    // reply object itself.
    if (type != kRequestTypeSubmitCardAnswer || userData.object<Result>() != result_ || !result_) return;
    showFailed(error);
}

void ScanResultController::showSubmitted()
{
    ScreenHelpers::showAlert("成功", "恭喜上传成绩成功！", "确定");
    DataSource::sharedDataSource()->saveUserBooks();
    for (ui::View* shown : std::initializer_list<ui::View*>{standardAnswerLabel_.get(), rightLabel_.get(), errorLabel_.get(),
                                                            confirmButton_.get(), scanScoreLabel_.get(), scoreLabel_.get()})
        shown->setHidden(false);
    for (ui::View* hidden : std::initializer_list<ui::View*>{answerLabel_.get(), scanButton_.get(), submitAnswerButton_.get()})
        hidden->setHidden(true);
    // Has to be set before the reload below, since the row count and the cells choose their list
    // by this value.
    submitanswerType_ = kSubmitted;
    scanScoreLabel_->setText(std::to_string(totalScore_) + "分");
    scanTableView_->reloadData();
}

void ScanResultController::showFailed(const RequestErrorPtr& error)
{
    result_->isResultUpload = false;
    ScreenHelpers::showAlert("提示", "提交失败，请重试。" + (error ? error->message : std::string()), "取消", {"重试"},
                             kRetryTag, self());
    // "完成" appears here as well, so a pupil who cancels the retry can still leave the screen.
    // Submitting again is then possible only through the alert, as both other buttons are hidden.
    confirmButton_->setHidden(false);
    scanButton_->setHidden(true);
    submitAnswerButton_->setHidden(true);
    submittedTyep_ = true;
}

void ScanResultController::cameraAction()
{
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void ScanResultController::confirmAction()
{
    auto* navigation = navigationController();
    auto hub = ScreenMakers::results();
    // Without a navigation controller or a new hub nothing happens at all: the notification is not
    // posted and the stack is untouched.
    if (!navigation || !hub) return;
    fnd::NotificationCenter::defaultCenter().post(kOtherHomeworkNoti, this, {{"showType", "1"}});
    // One new hub where the first hub stood; later hubs leave the stack.
    ui::NavigationController::Stack stack;
    bool replaced = false;
    // A stack of home, hub, scanner, hub, this screen becomes home, new hub, scanner, this screen.
    // The flag is updated after the choice, so that the first hub is still seen as not yet
    // replaced.
    for (const auto& screen : navigation->viewControllers()) {
        if (!ScreenMakers::isResults(*screen)) stack.push_back(screen);
        else if (!replaced) stack.push_back(hub);
        replaced = replaced || ScreenMakers::isResults(*screen);
    }
    // With no hub in the stack there is nothing to return to, so the new one is dropped and the
    // screen simply goes back one step.
    if (!replaced) {
        navigation->popViewController(true);
        return;
    }
    // The stack is exchanged without animation while this screen is still in it; the pop that
    // follows then animates back to the new hub and removes whatever lies above it.
    navigation->setViewControllers(stack, false);
    navigation->popToViewController(hub.get(), true);
}
