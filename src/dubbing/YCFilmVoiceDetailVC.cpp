/*
 * Shows one dubbed work with its player, sharing, praise, comments and a row of other works by the
 * same dubber. A load starts with the work's record; once that arrives, the page asks for the
 * video address and the dubber's other works, and requestIsProcessing_ blocks a second load until
 * the latter answer or a failure. Taps in child views come in as named router events, buttons call
 * their handlers directly, and whatever concerns comments is passed on to comments_. The page is a
 * request delegate from viewWillAppear to viewDidDisappear, and leaving the screen cancels what is
 * still running.
 */
#include "dubbing/YCFilmVoiceDetailVC.h"

#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/ScreenHelpers.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCLatestViewController.h"
#include "dubbing/YCLatestViewController_iPad.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCSchoolShareVC.h"
#include "dubbing/YCTimelineShare.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/WeakAction.h"

namespace {

constexpr const char* kLoadFailed = "数据加载失败，请检查网络";

// Gives a null value when the result has no JSON, so the handlers meet one kind of bad reply.
nlohmann::json replyOf(const RequestObject& result) { return result.json() ? *result.json() : nlohmann::json(); }

}  // namespace

// The tablet and the phone differ here only in the name handed to the base controller; both get
// their views from loadView.
YCFilmVoiceDetailVC::YCFilmVoiceDetailVC()
    : ui::ViewController(ScreenHelpers::isTablet() ? "YCFilmVoiceDetailVC_iPad" : "YCFilmVoiceDetailVC")
{
}

YCFilmVoiceDetailVC::~YCFilmVoiceDetailVC() { fnd::NotificationCenter::defaultCenter().removeObserver(observer_); }

std::shared_ptr<YCFilmVoiceDetailVC> YCFilmVoiceDetailVC::self()
{
    return std::static_pointer_cast<YCFilmVoiceDetailVC>(shared_from_this());
}

// Builds the view tree in code. views_ has to exist before viewDidLoad, which wires its buttons.
void YCFilmVoiceDetailVC::loadView()
{
    auto root = std::make_shared<ui::View>(ui::Rect{{}, ui::Device::current().screenSize()});
    views_ = std::make_unique<YCFilmVoiceDetailViews>(*root);
    setView(root);
}

void YCFilmVoiceDetailVC::viewDidLoad()
{
    auto me = self();
    // The callbacks below are stored by objects the page itself owns, or by the notification
    // centre. A strong reference in them would keep the page alive, so each locks the weak one
    // when called.
    std::weak_ptr<YCFilmVoiceDetailVC> weak = me;
    YCFilmVoiceDetailViews& v = *views_;
    v.scrollView->setDelegate(me);
    v.backButton->addTarget(ui::weakAction(self(), &YCFilmVoiceDetailVC::backBtn_Pressed), ui::TouchUpInside);
    v.playButton->addTarget(ui::weakAction(self(), &YCFilmVoiceDetailVC::playBtn_Pressed), ui::TouchUpInside);
    v.shareButton->addTarget(ui::weakAction(self(), &YCFilmVoiceDetailVC::shareBtn_Pressed), ui::TouchUpInside);
    v.saveDubbingButton->addTarget(ui::weakAction(self(), &YCFilmVoiceDetailVC::saveDubbingBtn_Pressed),
                                   ui::TouchUpInside);
    v.moreButton->addTarget(ui::weakAction(self(), &YCFilmVoiceDetailVC::moreBtn_Pressed), ui::TouchUpInside);
    v.commentButton->addTarget(ui::weakAction(self(), &YCFilmVoiceDetailVC::commentBtn_Pressed), ui::TouchUpInside);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto page = weak.lock()) page->hideShareView();
    });
    // Lets a tap that closes the share popup still reach the control under the finger.
    tap->setCancelsTouchesInView(false);
    tap->setDelegate(me);
    view().addGestureRecognizer(tap);
    comments_ = std::make_unique<YCWorkComments>(
        v, YCWorkComments::Page{[weak](const std::string& text) { if (auto page = weak.lock()) page->showLoading(text); },
                                [weak] { if (auto page = weak.lock()) page->hideLoading(); },
                                [weak]() -> const YCVoiceDetailModel* {
                                    auto page = weak.lock();
                                    return page && page->dataModel_ ? &*page->dataModel_ : nullptr;
                                },
                                [weak] { if (auto page = weak.lock()) page->loadData(); }});
    comments_->attach(view());
    sharePopup_ = std::make_unique<YCSharePopup>(view());
    v.headerView->setTitle("当老王来敲门");
    observer_ = fnd::NotificationCenter::defaultCenter().addObserver(
        kSelectNotification, nullptr, [weak](const fnd::Notification& notification) {
            auto page = weak.lock();
            // The notification's data is free-form JSON, so its shape is checked before "id" is
            // read. numberText turns the id into the text form in which id_ is kept.
            if (page && notification.userInfo.is_object() && notification.userInfo.contains("id"))
                page->selectWork(YCVoiceModel::numberText(notification.userInfo["id"]));
        });
    loadData();
}

void YCFilmVoiceDetailVC::viewWillAppear(bool)
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void YCFilmVoiceDetailVC::viewWillDisappear(bool) { comments_->pageWillDisappear(); }

// The page stops listening and cancels its requests, so no answer will come to end the load. The
// flag and the progress display must therefore be reset here, or loadData would refuse to work
// when the page returns.
void YCFilmVoiceDetailVC::viewDidDisappear(bool)
{
    auto manager = RequestManager::sharedRequestManager();
    manager->removeDelegate(self());
    manager->cancelAllTwoMinutesRequest();
    requestIsProcessing_ = false;
    hideLoading();
}

// ---- loading

void YCFilmVoiceDetailVC::showLoading(const std::string& text)
{
    if (!hud_)
        hud_ = ui::ProgressHUD::show(&view(), ui::ProgressHUD::Mode::Indeterminate, views_->scrollView->frame());
    hud_->setLabelText(text);
}

void YCFilmVoiceDetailVC::hideLoading()
{
    if (hud_)
        hud_->hide(true);
    // Dropping the display makes the next showLoading create a new one.
    hud_.reset();
}

void YCFilmVoiceDetailVC::loadData()
{
    // Guards the whole chain, not just this request: the flag stays set after the record arrives,
    // until sameDubberArrived or a failure clears it.
    if (requestIsProcessing_)
        return;
    requestIsProcessing_ = true;
    showLoading();
    RequestManager::sharedRequestManager()->findDubbingRecordForPhone({{"dubbingRecoedId", id_}});
}

// Switches to another work even in the middle of a load. The flag has to be cleared first, since
// loadData would otherwise return at once, and the old requests are cancelled so that they don't
// compete with the new one.
void YCFilmVoiceDetailVC::selectWork(const std::string& id)
{
    requestIsProcessing_ = false;
    RequestManager::sharedRequestManager()->cancelAllTwoMinutesRequest();
    id_ = id;
    loadData();
}

void YCFilmVoiceDetailVC::showFailure()
{
    views_->nullView->setContentWithNullType(1);
    views_->nullView->setHidden(false);
    // The failure view has to lie above the page's content. The refresh event in routerEvent
    // undoes both steps by hiding it and sending it to the back.
    view().bringSubviewToFront(views_->nullView.get());
}

// The common condition of the buttons that need a work: a record is loaded, it has an id, and the
// share popup is not refusing input.
bool YCFilmVoiceDetailVC::canAct() const { return dataModel_ && dataModel_->hasId() && !sharePopup_->isNeedRefuse(); }

// ---- replies

void YCFilmVoiceDetailVC::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    switch (type) {
    case kRequestTypeFindDubbingRecordForPhone: recordArrived(replyOf(result)); break;
    case kRequestTypeDubbingTranscodingForPhone: addressArrived(replyOf(result)); break;
    case kRequestTypeQueryHisVoiceForPhone: sameDubberArrived(replyOf(result)); break;
    case kRequestTypeIfHasPraiseTodayForPhone: praiseArrived(result, userData); break;
    // Types the page does not handle itself go to comments_, so a new request type of the page
    // needs its own case above.
    default: comments_->finished(type, result); break;
    }
}

void YCFilmVoiceDetailVC::recordArrived(const nlohmann::json& reply)
{
    hideLoading();
    // Points into `reply` and is null when there is no "data". The record is the first element of
    // an array, as in {"result": 1, "data": [{...}]}; an empty array takes the failure path.
    const nlohmann::json* data = reply.is_object() && reply.contains("data") ? &reply["data"] : nullptr;
    // A success without a record is the failure it amounts to.
    if (YCGalleryViews::resultOf(reply) != 1 || !data || !data->is_array() || data->empty() || !(*data)[0].is_object()) {
        ui::Hint::show(kLoadFailed);
        showFailure();
        // No further request follows a failed record, so the load ends here and the refresh event
        // can start a new one.
        requestIsProcessing_ = false;
        return;
    }
    const nlohmann::json& record = (*data)[0];
    // Set before the picture is fetched, because fetchShareImage remembers this id to recognise a
    // late answer.
    shareReid_ = YCVoiceModel::numberText(record.value("id", nlohmann::json()));
    // Forgets the previous work's picture. Until the new one has loaded, shareToTimeline falls
    // back to "Icon".
    shareImage_.reset();
    if (record.contains("imgUrl") && record["imgUrl"].is_string())
        fetchShareImage(record["imgUrl"].get<std::string>());
    const nlohmann::json name = record.value("userName", nlohmann::json());
    // A user name that is not a string is turned into text by numberText, so a name sent as a
    // number still fills the share text.
    shareText_ = ScreenHelpers::filled(YCTimelineShare::kShareText,
                                       {name.is_string() ? name.get<std::string>() : YCVoiceModel::numberText(name)});
    dataModel_ = YCVoiceDetailModel::initWithDic(record);
    const std::string id = YCVoiceModel::numberText(dataModel_->Id);
    comments_->workLoaded(id);
    auto manager = RequestManager::sharedRequestManager();
    // The playable address comes from a separate request, which runs side by side with the one for
    // the dubber's other works. Their answers may come in either order, and neither handler relies
    // on the other.
    manager->dubbingTranscodingForPhone({{"dubbingRecoedId", id}});
    // The first display was closed at the top of this method; this one lasts until the address
    // arrives or a request fails.
    showLoading();
    sharePopup_->view().setVoiceModel(dataModel_->asListModel());
    views_->fill(*dataModel_);
    manager->queryHisVoiceForPhone(
        {{"dubbingUserId", YCVoiceModel::numberText(dataModel_->dubbingUserId)}, {"limtNum", "0"}});
}

void YCFilmVoiceDetailVC::fetchShareImage(const std::string& address)
{
    // The cache fetches on the network worker and answers on the main loop; a reply for an earlier work is
    // dropped.
    std::weak_ptr<YCFilmVoiceDetailVC> weak = self();
    const std::string reid = shareReid_;
    ui::ImageCache::shared().load(address, [weak, reid, address](std::optional<ui::Image> image, const std::string&) {
        auto page = weak.lock();
        // What is kept is the address, not the picture, and only after the cache has delivered the
        // image. A failed fetch leaves shareImage_ empty.
        if (page && image && page->shareReid_ == reid)
            page->shareImage_ = address;
    });
}

// Replaces the model's video address, which playBtn_Pressed reads at the moment of the tap. It
// leaves requestIsProcessing_ alone, as the end of the load belongs to sameDubberArrived.
void YCFilmVoiceDetailVC::addressArrived(const nlohmann::json& reply)
{
    hideLoading();
    if (YCGalleryViews::resultOf(reply) == 1 && dataModel_ && reply.contains("data") && reply["data"].is_string())
        dataModel_->videoUrl = reply["data"].get<std::string>();
    else
        ui::Hint::show(kLoadFailed);
}

void YCFilmVoiceDetailVC::sameDubberArrived(const nlohmann::json& reply)
{
    // Cleared before the result is checked, so that a refused answer also allows the next load.
    requestIsProcessing_ = false;
    if (YCGalleryViews::resultOf(reply) != 1) {
        ui::Hint::show(kLoadFailed);
        return;
    }
    // Reached only with result 1: a refusal above keeps the old row, while a success without an
    // array empties it.
    sameVoiceArray_.clear();
    if (reply.contains("data") && reply["data"].is_array())
        for (const nlohmann::json& element : reply["data"])
            sameVoiceArray_.push_back(YCVoiceModel::initWithDic(element));
    views_->fillRow(sameVoiceArray_);
}

void YCFilmVoiceDetailVC::praiseArrived(const RequestObject& result, const RequestObject& userData)
{
    // The reply finds its work by the id it carries: a praise of a work no longer shown changes nothing.
    std::vector<YCVoiceModel> shown;
    if (dataModel_) {
        shown.push_back(dataModel_->asListModel());
        shown[0].praiseNum = dataModel_->praiseNum;
    }
    praise_.finished(
        result, userData, shown, "你今天已经点过赞了",
        [this](std::optional<std::size_t>, long long count) {
            // Updates the model along with the view, so that the next praise starts from the new
            // count.
            dataModel_->praiseNum = count;
            views_->praiseView->showPraiseWithNumber(count);
        },
        kLoadFailed);
}

// A failed record or dubber request ends the load and covers the page with the failure view. A
// failed address shows just a hint, because the rest of the page is still usable.
void YCFilmVoiceDetailVC::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    hideLoading();
    switch (type) {
    case kRequestTypeQueryHisVoiceForPhone:
    case kRequestTypeFindDubbingRecordForPhone:
        requestIsProcessing_ = false;
        ui::Hint::show(kLoadFailed);
        showFailure();
        break;
    case kRequestTypeIfHasPraiseTodayForPhone: praise_.failed(kLoadFailed); break;
    case kRequestTypeDubbingTranscodingForPhone: ui::Hint::show(kLoadFailed); break;
    default: comments_->failed(type); break;
    }
}

// ---- events

void YCFilmVoiceDetailVC::routerEvent(const std::string& name, const ui::UserInfo& userInfo)
{
    // Nothing is handled while the popup refuses input. After that comments_ has the first say,
    // and an event it accepts goes no further.
    if (sharePopup_->isNeedRefuse() || comments_->handle(name, userInfo))
        return;
    if (name == kRouterEventConfirmHeadEventNamePraise) {
        if (dataModel_ && dataModel_->hasId())
            praise_.praise(userInfo, dataModel_->asListModel());
    } else if (name == kRouterEventConfirmShareEventNameSchool) {
        shareToSchool();
    } else if (name == kRouterEventConfirmShareEventNameWeixin) {
        shareToTimeline();
    } else if (name == kRouterEventConfirmSimpleFilmEventNameSelected) {
        const auto found = userInfo.find("voiceId");
        // The pointer form of any_cast gives null instead of throwing when the value has another
        // type, so an event with a missing or odd "voiceId" is ignored.
        const auto* id = found == userInfo.end() ? nullptr : std::any_cast<nlohmann::json>(&found->second);
        if (id) {
            id_ = YCVoiceModel::numberText(*id);
            loadData();
        }
    } else if (name == kRouterEventConfirmNullEventNameRefresh) {
        views_->nullView->setHidden(true);
        view().sendSubviewToBack(views_->nullView.get());
        loadData();
    }
}

// The popup is closed before the model is checked, so it goes away even when there is nothing to
// share.
void YCFilmVoiceDetailVC::shareToSchool()
{
    hideShareView();
    if (!dataModel_)
        return;
    auto share = std::make_shared<YCSchoolShareVC>();
    share->setVoiceModel(dataModel_->asListModel());
    navigationController()->pushViewController(share, true);
}

void YCFilmVoiceDetailVC::shareToTimeline()
{
    hideShareView();
    YCTimelineShare::share(shareReid_, shareText_, shareImage_.value_or("Icon"), this);
}

// Leaves it to the popup which touches the closing tap may see, based on the view that was
// touched.
bool YCFilmVoiceDetailVC::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    return sharePopup_->shouldReceiveTouch(touch.view);
}

// ---- buttons

void YCFilmVoiceDetailVC::playBtn_Pressed()
{
    if (!canAct())
        return;
    auto player = std::make_shared<YCBestViewController>();
    player->setVideoUrl(dataModel_->videoUrl);
    player->setDelegate(std::static_pointer_cast<YCMPMoviePlayerControllerDelegate>(self()));
    navigationController()->presentViewController(player, true);
}

// Acts only if the finishing player is the one on screen. A late report from another player would
// otherwise dismiss whatever is presented now.
void YCFilmVoiceDetailVC::moviePlayerControllerDidFinishPlay(YCBestViewController& player)
{
    auto* navigation = navigationController();
    if (!navigation || navigation->presentedViewController() != &player)
        return;
    std::weak_ptr<YCFilmVoiceDetailVC> weak = self();
    navigation->dismissViewController(true, [weak] {
        if (auto page = weak.lock())
            page->views_->playButton->setImage(ui::Image::named("yc_filemVoice_play"));
    });
}

void YCFilmVoiceDetailVC::shareBtn_Pressed()
{
    if (!canAct())
        return;
    ui::Button& button = *views_->shareButton;
    // The popup is placed in the page's view, so the button's bounds are converted from its own
    // coordinates to the page's.
    const ui::Rect frame = button.convertRectTo(button.bounds(), &view());
    sharePopup_->toggle(frame, nullptr, dataModel_->asListModel(), -YCSharePopup::kGap);
}

void YCFilmVoiceDetailVC::commentBtn_Pressed()
{
    if (!canAct())
        return;
    hideShareView();
    comments_->commentBtn_Pressed();
}

void YCFilmVoiceDetailVC::saveDubbingBtn_Pressed() { openList(0); }

void YCFilmVoiceDetailVC::moreBtn_Pressed() { openList(1); }

// Opens the list in one of two modes, 0 from the save button and 1 from the more button. The
// tablet and the phone have separate controllers with setters of their own, so a new setting must
// be made in both branches.
void YCFilmVoiceDetailVC::openList(int type)
{
    if (!canAct())
        return;
    std::shared_ptr<ui::ViewController> list;
    if (ScreenHelpers::isTablet()) {
        auto tablet = std::make_shared<YCLatestViewController_iPad>();
        tablet->setWorksiPadType(type);
        tablet->setIpadVoiceModel(*dataModel_);
        list = tablet;
    } else {
        auto phone = std::make_shared<YCLatestViewController>();
        phone->setWorksType(type);
        phone->setVoiceModel(*dataModel_);
        list = phone;
    }
    navigationController()->pushViewController(list, true);
}

void YCFilmVoiceDetailVC::backBtn_Pressed()
{
    // Stops listening now and does not wait for the destructor, so a selection sent while the page
    // is leaving cannot start a load on it. The token is then reset, as the destructor passes it
    // to removeObserver again.
    fnd::NotificationCenter::defaultCenter().removeObserver(observer_);
    observer_ = {};
    YCGalleryViews::pop(*this);
}
