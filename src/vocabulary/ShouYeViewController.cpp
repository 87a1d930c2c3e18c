/*
 * Runs the word hub: it shows the pupil's scores, lets a word list be chosen and opens the study,
 * game, leaderboard and notebook screens. The same buttons have two faces. The normal one works on
 * the chosen list; the challenge one, shown when there are open challenges, makes the selection
 * button pick a challenge and the two start buttons accept or refuse it. The mode in the shared
 * TwoMinutesInfo decides what a tap does, not the titles on the buttons, so face and mode have to
 * be changed in step.
 */
#include "vocabulary/ShouYeViewController.h"

#include "core/BackButton.h"
#include "core/HeadPicture.h"
#include "core/ScreenHelpers.h"
#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "core/ScreenMakers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Analytics.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/evkit/SelectionView.h"
#include "vocabulary/BangDanViewController.h"
#include "vocabulary/ChallengeViewController.h"
#include "vocabulary/MyWordsRecordController.h"
#include "vocabulary/StartStudyViewController.h"
#include "vocabulary/StudyWordsController.h"
#include "vocabulary/VocabularyReply.h"
#include "vocabulary/VocabularyViews.h"

namespace {

const ui::Color kBlue = ui::Color::rgb(46, 139, 234);

std::shared_ptr<TwoMinutesInfo> info() { return TwoMinutesInfo::sharedInstance(); }

std::shared_ptr<AppSetting> setting() { return DataSource::sharedDataSource()->appSetting(); }

} // namespace

ShouYeViewController::ShouYeViewController() : WordHubScreen(VocabularyViews::layoutName("ShouYeViewController")) {}

ShouYeViewController::~ShouYeViewController() = default;

std::shared_ptr<ShouYeViewController> ShouYeViewController::self()
{
    return std::static_pointer_cast<ShouYeViewController>(shared_from_this());
}

std::string ShouYeViewController::headPictureUrl(const std::string& userId)
{
    const auto appInfo = DataSource::sharedDataSource()->appInfo();
    return HeadPicture::url(appInfo->domainId, userId);
}

void ShouYeViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    // Most measures are written for a screen 320 points wide and scaled by k, so a screen of 640
    // points doubles them.
    const double k = screen.width / 320;
    const double w = screen.width;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 242, 245));
    auto panel = std::make_shared<ui::View>(ui::Rect{0, 0, w, 150 * k});
    panel->setBackgroundColor(kBlue);
    root->addSubview(panel);
    myHeadImg_ = std::make_shared<ui::ImageView>(ui::Rect{16 * k, 16 * k, 52 * k, 52 * k});
    myHeadImg_->setName("myHeadImg");
    myHeadImg_->setBackgroundColor(ui::Color::rgb(120, 180, 240));
    myHeadImg_->layer().cornerRadius = VocabularyViews::size(42, 26);
    myHeadImg_->setClipsToBounds(true);
    root->addSubview(myHeadImg_);
    const ui::Color white = ui::Color::whiteColor();
    auto stat = [&](double x, double y, double width, const char* caption, const char* name) {
        auto title = VocabularyViews::label({x, y, width, 16 * k}, "", 12 * k, ui::Color::rgb(220, 235, 250));
        title->setText(caption);
        auto value = VocabularyViews::label({x, y + 18 * k, width, 26 * k}, name, 20 * k, white);
        value->setFont(ui::Font::boldSystem(20 * k));
        value->setAdjustsFontSizeToFitWidth(true);
        root->addSubview(title);
        root->addSubview(value);
        return value;
    };
    // Three columns start right of the head picture, which ends at 68 * k: a width of 320 gives 80
    // points each, from 76 to 316.
    const double column = (w - 80 * k) / 3;
    myBestScore_ = stat(76 * k, 18 * k, column, "我的最高分", "myBestScore");
    otherBestScore_ = stat(76 * k + column, 18 * k, column, "全校最高分", "otherBestScore");
    myWordCount_ = stat(76 * k + 2 * column, 18 * k, column, "已掌握单词", "myWordCount");
    myExerciseWordCount_ = stat(0, 86 * k, w / 2, "今日练习单词", "myExerciseWordCount");
    myExerciseScore_ = stat(w / 2, 86 * k, w / 2, "今日得分", "myExerciseScore");

    selectedBook_ = VocabularyViews::button({20 * k, 170 * k, w - 40 * k, 44 * k}, "selectedBook", kNoListTitle, white,
                                            16 * k);
    selectedBook_->setTitleColor(kBlue);
    selectedBook_->layer().borderWidth = 1;
    selectedBook_->layer().borderColor = kBlue;
    selectedBook_->titleLabel().setLineBreakMode(ui::LineBreakMode::TruncatingTail);
    selectedBook_->titleLabel().setAdjustsFontSizeToFitWidth(true);
    const double half = (w - 60 * k) / 2;
    studyButton_ = VocabularyViews::button({20 * k, 234 * k, half, 48 * k}, "studyButton", "开始学习",
                                           ui::Color::rgb(67, 160, 71), 18 * k);
    // The fill is clear because initNormal and initChallenge each give this button a background
    // image.
    gameButton_ = VocabularyViews::button({w / 2 + 10 * k, 234 * k, half, 48 * k}, "gameButton", "开始游戏",
                                          ui::Color::clear(), 18 * k);
    bangDan_ = VocabularyViews::button({20 * k, 302 * k, half, 44 * k}, "bangDan", "排行榜", kBlue, 16 * k);
    bangDan_->setTag(kGuestLockedTag);
    myNotepad_ = VocabularyViews::button({w / 2 + 10 * k, 302 * k, half, 44 * k}, "myNotepad", "单词本",
                                         ui::Color::rgb(126, 87, 194), 16 * k);
    for (const auto& button : {selectedBook_, studyButton_, gameButton_, bangDan_, myNotepad_}) {
        button->titleLabel().setTextAlignment(ui::TextAlignment::Center);
        root->addSubview(button);
    }
    setView(root);
}

void ShouYeViewController::connect(ui::Button& button, void (ShouYeViewController::*action)())
{
    button.addTarget(ui::weakAction(self(), action), ui::TouchUpInside);
}

void ShouYeViewController::viewDidLoad()
{
    setTitle("单词");
    BackButton::install(*this, ui::weakAction(self(), &ShouYeViewController::backAction));
    connect(*selectedBook_, &ShouYeViewController::selectBook);
    connect(*studyButton_, &ShouYeViewController::startStudyAction);
    connect(*gameButton_, &ShouYeViewController::startGameAction);
    connect(*bangDan_, &ShouYeViewController::bangDanAction);
    connect(*myNotepad_, &ShouYeViewController::myBookAction);
    wordLists_.reset();
    challenges_ = {};
    initNormal();
    // A guest gets the normal face with its buttons disabled, and neither request is sent. The
    // face is set before this branch, so the locked buttons still have their titles.
    if (DataSource::sharedDataSource()->appInfo()->isGuest()) {
        lockForGuest();
    } else {
        auto requests = RequestManager::sharedRequestManager();
        requests->getPersonWordMess();
        if (info()->wordsArray.empty()) requests->getWordLists();
    }
    loadHeadPicture();
}

// The register button sits in the slot other alerts use for cancel, so it answers with index 0 and
// the cancel button with 1. alertClickedButton depends on this order.
void ShouYeViewController::lockForGuest()
{
    VocabularyViews::alert("您是游客身份，暂不能使用该功能", "注册", {"取消"}, kGuestAlertTag, self());
    for (const auto& button : {selectedBook_, studyButton_, gameButton_, myNotepad_, bangDan_})
        button->setEnabled(false);
}

void ShouYeViewController::loadHeadPicture()
{
    const auto appInfo = DataSource::sharedDataSource()->appInfo();
    const std::string url = headPictureUrl(std::to_string(appInfo->userId));
    HeadPicture::age(url, HeadPicture::kPageAge);
    // The picture may arrive after the screen has gone, so the callback holds the view weakly and
    // does nothing once it has been freed. Without an image the content mode stays as it was.
    std::weak_ptr<ui::ImageView> head = myHeadImg_;
    auto& cache = ui::ImageCache::shared();
    cache.setImage(*myHeadImg_, url, std::nullopt, [head](std::optional<ui::Image> image, const std::string&) {
        auto view = head.lock();
        if (!view || !image) return;
        view->setContentMode(ui::ContentMode::AspectFit);
    });
}

void ShouYeViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    // A game or an accepted challenge leaves its own mode behind, so the mode goes back to study
    // whenever the hub appears. If challenges are still open, initChallenge below switches it
    // again.
    info()->currentMode = TwoMinutesInfo::TwoMinutesModeStudy;
    RequestManager::sharedRequestManager()->addDelegate(self());
    if (!challenges_.empty()) initChallenge();
    services::Analytics::current().beginLogPage(kPageName);
}

// Undoes viewWillAppear, so replies are taken and the page is logged only while the hub is on
// screen.
void ShouYeViewController::viewWillDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
    services::Analytics::current().endLogPage(kPageName);
}

bool ShouYeViewController::isChallengeMode() const
{
    return info()->currentMode == TwoMinutesInfo::TwoMinutesModeChallenge;
}

// Shows the stored book and, if there is one, makes it the current list; with none stored the
// current list keeps its value. The mode is not touched: startGameAction sets it before calling
// here, and startStudyAction relies on it staying in challenge mode for the accepted round.
void ShouYeViewController::initNormal()
{
    const std::string& book = setting()->currentBook;
    if (!book.empty()) info()->currentWordList = book;
    selectedBook_->setTitle(book.empty() ? kNoListTitle : book);
    studyButton_->setTitle("开始学习");
    gameButton_->setTitle("开始游戏");
    gameButton_->setBackgroundImage(
        ui::Image::named(ScreenHelpers::isTablet() ? "startGame-ipad@2x.png" : "startGame@2x.png"));
}

// Needs at least one challenge, since front() on an empty list is undefined; both callers check
// this first. The tag is the index of the chosen challenge, so it goes to 0 together with the
// first text.
void ShouYeViewController::initChallenge()
{
    info()->currentMode = TwoMinutesInfo::TwoMinutesModeChallenge;
    selectedBook_->setTitle(challenges_.displayTexts().front());
    selectedBook_->setTag(0);
    studyButton_->setTitle("应战");
    gameButton_->setTitle("免战");
    gameButton_->setBackgroundImage(
        ui::Image::named(ScreenHelpers::isTablet() ? "accept_chanllege_ipad.png" : "accept_chanllege.png"));
}

// ---- replies

void ShouYeViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type == kRequestTypeGetWordLists) {
        std::vector<std::string> lists;
        // value() returns a copy, or the empty array if "info" is missing, and the const reference
        // keeps that copy alive for the loop. Entries that are not strings are skipped.
        const nlohmann::json& titles = VocabularyReply::first(result).value("info", nlohmann::json::array());
        if (titles.is_array())
            for (const nlohmann::json& title : titles)
                if (title.is_string()) lists.push_back(title.get<std::string>());
        wordLists_ = std::move(lists);
    } else if (type == kRequestTypeGetPersonWordMess) {
        showProgress(VocabularyReply::first(result));
    }
}

void ShouYeViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    // Only the word lists offer a retry; after a failed progress request the labels keep what they
    // show.
    if (type == kRequestTypeGetWordLists)
        VocabularyViews::alert("获取词表失败", "取消", {"重试"}, kWordListsAlertTag, self());
}

void ShouYeViewController::showProgress(const nlohmann::json& reply)
{
    myBestScore_->setText(VocabularyReply::text(reply, "bestScore"));
    otherBestScore_->setText(VocabularyReply::text(reply, "otherBestScore"));
    myWordCount_->setText(VocabularyReply::text(reply, "myQuantity"));
    myExerciseWordCount_->setText(VocabularyReply::text(reply, "todayWord"));
    myExerciseScore_->setText(VocabularyReply::text(reply, "todayScore"));
    showNotepadDot(VocabularyReply::integer(reply, "notepadNum") > 0);
    // The face is chosen after this load, since its outcome decides whether there is a challenge
    // to show.
    challenges_.load(reply.value("challenge", nlohmann::json::array()), chanllengeID_);
    if (challenges_.empty())
        initNormal();
    else
        initChallenge();
}

// May be called again with the same value: a second true keeps the existing dot instead of
// stacking another, and false without a dot changes nothing.
void ShouYeViewController::showNotepadDot(bool shown)
{
    if (!shown) {
        if (notepadDot_) notepadDot_->removeFromSuperview();
        notepadDot_.reset();
        return;
    }
    if (notepadDot_) return;
    const double width = myNotepad_->bounds().size.width;
    const bool tablet = ScreenHelpers::isTablet();
    // The dot's right edge stays 2 points inside the button on a tablet (width - 14 + 12) and 4
    // points elsewhere (width - 12 + 8). The corner radius below is half its side, which makes it
    // round, so the two have to change together.
    notepadDot_ = std::make_shared<ui::View>(tablet ? ui::Rect{width - 14, 8, 12, 12} : ui::Rect{width - 12, 6, 8, 8});
    notepadDot_->setName("notepadDot");
    notepadDot_->setBackgroundColor(ui::Color::rgb(244, 67, 54));
    notepadDot_->layer().cornerRadius = tablet ? 6 : 4;
    // The dot lies on top of the button and would otherwise take the taps that hit it.
    notepadDot_->setUserInteractionEnabled(false);
    myNotepad_->addSubview(notepadDot_);
}

// ---- actions

void ShouYeViewController::selectBook()
{
    // Lists that have not arrived and lists that arrived empty are treated alike: the alert offers
    // to request them again.
    if (!wordLists_ || wordLists_->empty()) {
        VocabularyViews::alert("词表加载失败", "取消", {"重试"}, kWordListsAlertTag, self());
        return;
    }
    // didSelectItem receives an index into whichever list is passed here, so both methods have to
    // choose by the same mode.
    auto selection = SelectionView::make(isChallengeMode() ? challenges_.displayTexts() : *wordLists_);
    selection->setDelegate(self());
    view().addSubview(selection);
    // The list fills its rows when laid out: lay it out now rather than at the next input.
    selection->tableView().setNeedsLayout();
    selection->tableView().layoutIfNeeded();
}

void ShouYeViewController::didSelectItem(const std::string& text, int index)
{
    selectedBook_->setTitle(text);
    // In challenge mode the start actions read this tag as the index into challenges_.
    selectedBook_->setTag(index);
    // A challenge's display text is not the name of a word list, so it must not replace the
    // current list or the stored book.
    if (isChallengeMode()) return;
    info()->currentWordList = text;
    setting()->currentBook = text;
}

// Runs first in both start actions, while the button still shows what was chosen: initNormal
// replaces the title, and the name stored here is derived from it. The two flags of an earlier
// round are cleared at the same time.
void ShouYeViewController::prepareStart()
{
    info()->isContinueToLearn = false;
    info()->isConsolidate = false;
    auto defaults = fnd::UserDefaults::standard();
    defaults->setValue(kPostBookNameKey, HubChallenges::postBookName(selectedBook_->title(ui::Normal)));
    defaults->synchronize();
}

void ShouYeViewController::startStudyAction()
{
    prepareStart();
    if (isChallengeMode()) {
        // A negative tag would turn into a huge unsigned value, so the single comparison below
        // rejects it as well.
        const auto k = static_cast<std::size_t>(selectedBook_->tag());
        if (k >= challenges_.size()) return;
        // demandId is a string of its own because it is still needed after remove(k); entry is a
        // reference and is read only before that call.
        const std::string demandId = challenges_.demandId(k);
        const nlohmann::json& entry = challenges_.entry(k);
        auto& challenge = *info()->challenge;
        challenge.realname = VocabularyReply::text(entry, "realname");
        challenge.score = VocabularyReply::text(entry, "score");
        challenge.demandId = demandId;
        challenge.bookName = VocabularyReply::text(entry, "bookName");
        info()->currentWordList = challenge.bookName;
        RequestManager::sharedRequestManager()->loadGameWordWithPage("1", demandId);
        // An accepted challenge leaves the list, so the hub does not offer it again. Any others
        // show when viewWillAppear next runs.
        challenges_.remove(k);
        auto round = std::make_shared<StudyWordsController>();
        round->setAcceptChallenge(demandId);
        VocabularyViews::push(*this, round);
        // The round keeps the challenge's list: the face shows the hub's own list but leaves the round state.
        const std::string challengeList = info()->currentWordList;
        initNormal();
        // With "A" stored and a challenge on "B", initNormal has just set the current list to "A";
        // this puts "B" back for the running round.
        info()->currentWordList = challengeList;
        return;
    }
    if (info()->currentWordList.empty()) {
        VocabularyViews::alert("请先选择词表", "取消");
        return;
    }
    info()->currentMode = TwoMinutesInfo::TwoMinutesModeStudy;
    VocabularyViews::push(*this, std::make_shared<StartStudyViewController>());
}

// In challenge mode this button refuses: the answer is sent, the entry removed, and the hub
// returns to study mode with the normal face. Challenges still open come back at the next
// viewWillAppear. Otherwise it starts a game on the current list, and an alert stops it when none
// is chosen.
void ShouYeViewController::startGameAction()
{
    prepareStart();
    if (isChallengeMode()) {
        const auto k = static_cast<std::size_t>(selectedBook_->tag());
        if (k >= challenges_.size()) return;
        // The id has to be read before remove(k), after which index k no longer stands for this
        // challenge.
        RequestManager::sharedRequestManager()->saveInviteResult("1", challenges_.demandId(k));
        info()->currentMode = TwoMinutesInfo::TwoMinutesModeStudy;
        challenges_.remove(k);
        initNormal();
        return;
    }
    if (info()->currentWordList.empty()) {
        VocabularyViews::alert("请先选择词表", "取消");
        return;
    }
    // Set before the push; viewWillAppear turns it back to study when the hub returns.
    info()->currentMode = TwoMinutesInfo::TwoMinutesModeGame;
    VocabularyViews::push(*this, std::make_shared<ChallengeViewController>());
}

void ShouYeViewController::bangDanAction() { VocabularyViews::push(*this, std::make_shared<BangDanViewController>()); }

void ShouYeViewController::myBookAction() { VocabularyViews::push(*this, std::make_shared<MyWordsRecordController>()); }

// Lets go of the shared round state together with the hub. viewWillDisappear, which follows from
// the pop, does not use that state.
void ShouYeViewController::backAction()
{
    TwoMinutesInfo::releaseInstance();
    VocabularyViews::pop(*this);
}

// The tag tells the alerts apart and the index counts from the first button. For the word lists 1
// is the retry and 0 does nothing; for a guest 0 opens the registration and 1 leaves the hub.
void ShouYeViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    if (alert.tag() == kWordListsAlertTag && index == 1) {
        RequestManager::sharedRequestManager()->getWordLists();
    } else if (alert.tag() == kGuestAlertTag && index == 0) {
        registerGuest();
    } else if (alert.tag() == kGuestAlertTag && index == 1) {
        VocabularyViews::pop(*this);
    }
}

// Swaps the hub for the registration form in one step. Without a navigation controller or a form
// the stack stays as it is.
void ShouYeViewController::registerGuest()
{
    auto* navigation = navigationController();
    auto form = ScreenMakers::registration();
    if (!navigation || !form) return;
    // The edits go to a copy, and the navigation controller sees only the finished stack: A, B,
    // hub becomes A, form, while a hub alone becomes the form alone.
    auto stack = navigation->viewControllers();
    // The hub and the screen beneath it make way; a hub alone on the stack makes way alone.
    stack.resize(stack.size() >= 2 ? stack.size() - 2 : 0);
    stack.push_back(std::move(form));
    navigation->setViewControllers(std::move(stack), true);
}
