/*
 * Runs the home screen: a self-turning banner, a name line, seven feature buttons, red dots and a
 * version check that can end the app. loadView builds the views and viewDidLoad connects them,
 * while the appearance methods start and stop the banner timer and the request manager's replies.
 * Dots change through two notifications, which are heard even while another screen covers this
 * one, and through the word reply. The timer, the scroll callbacks and dragging all work on one
 * page index, which follows the scroll offset.
 */
#include "shell/MainViewController.h"

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "core/StoragePaths.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/ImageLoader.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "dubbing/YCFilmVoiceViewController.h"
#include "exams/YCTestListViewController.h"
#include "listening/ListenExerciseController.h"
#include "listening/ListenViewController.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/Window.h"
#include "shell/HomeNotifications.h"
#include "shell/MainBookListViewController.h"
#include "core/ScreenMakers.h"
#include "shell/VersionComparison.h"
#include "vocabulary/ShouYeViewController.h"

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

// Indexed by banner page; the constructor puts the configured host in front of each path.
constexpr const char* kBannerPaths[MainViewController::kPageCount] = {
    "animation1/images/1.png", "animation2/images/2.png", "animation3/images/3.png"};

// One feature button. The tag ties the row to its place in loadView and to its case in
// buttonAction; guestAllowed false makes buttonAction answer a guest with an alert.
struct Feature {
    int tag;
    const char* title;
    ui::Color color;
    bool guestAllowed;
};

// The seven feature buttons: two columns below the name line, the first one across both.
const Feature kFeatures[] = {
    {1, "继续学习", ui::Color::rgb(46, 139, 234), true}, {2, "单词", ui::Color::rgb(255, 152, 0), false},
    {3, "作业", ui::Color::rgb(76, 175, 80), true},       {4, "课本", ui::Color::rgb(0, 150, 136), true},
    {5, "听力", ui::Color::rgb(156, 39, 176), false},     {6, "配音", ui::Color::rgb(233, 30, 99), true},
    {7, "考试", ui::Color::rgb(121, 85, 72), false},
};



// A radius of 5 on a 10 by 10 view makes a circle: center (100, 50) gives the frame (95, 45, 10,
// 10). Dots start hidden until showDot reveals them.
std::shared_ptr<ui::ImageView> makeDot(ui::Point center)
{
    auto dot = std::make_shared<ui::ImageView>(ui::Rect{center.x - 5, center.y - 5, 10, 10});
    dot->setBackgroundColor(ui::Color::rgb(244, 67, 54));
    dot->layer().cornerRadius = 5;
    dot->setHidden(true);
    return dot;
}

// Reads the picture kept on disk for a banner page, used when a download fails. Pages count from 0
// but stored pictures from 1, so page 0 asks for picture 1.
std::optional<ui::Image> storedBannerPicture(int page)
{
    const auto path = EVGetPathWithType(EVPathTypeAnimationImage, std::int64_t{page + 1});
    if (!path) return std::nullopt;
    std::ifstream in(*path, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    return ui::Image::fromBytes(bytes);
}

} // namespace

MainViewController::MainViewController()
    : ui::ViewController(ui::LayoutRegistry::variant("MainViewController", "_iPad", "_2_5", "_2"))
{
    const std::string host = fnd::Configuration::shared()->string("servers.bannerHost");
    // A slash is added just where the host lacks one: "host" and "host/" both give
    // "host/animation1/images/1.png". An empty host leaves the bare path.
    const std::string base = host.empty() || host.back() == '/' ? host : host + "/";
    for (int page = 0; page < kPageCount; ++page) adImageUrls_[page] = base + kBannerPaths[page];
}

// The observers last from viewDidLoad until here, not just while the screen is in view. Loaders
// that have answered have already left imageLoaders_, so the ones cancelled are those still
// pending.
MainViewController::~MainViewController()
{
    auto& center = fnd::NotificationCenter::defaultCenter();
    center.removeObserver(redIconObserver_);
    center.removeObserver(homeworkObserver_);
    stopBannerTimer();
    for (const auto& loader : imageLoaders_) loader->cancel();
}

// Needs the screen to be owned by a shared_ptr already, so it can't be used in the constructor or
// destructor.
std::shared_ptr<MainViewController> MainViewController::self()
{
    return std::static_pointer_cast<MainViewController>(shared_from_this());
}

// Asks the data source on each call, so buttonAction judges the account of the moment.
bool MainViewController::isGuest() { return DataSource::sharedDataSource()->appInfo()->isGuest(); }
bool MainViewController::isBannerTurning() const { return animationTimer_ && animationTimer_->isValid(); }
// In these accessors view() runs first, so that the views exist before the member is dereferenced.
ui::ScrollView& MainViewController::scrollView() { return view(), *scrollView_; }
ui::ImageView& MainViewController::adView(int page) { return view(), *adViews_.at(page); }
ui::Label& MainViewController::stuInfoLabel() { return view(), *stuInfoLabel_; }
ui::Button& MainViewController::showMenueButton() { return view(), *showMenueButton_; }
// Tags 1 to 7 map to indices 0 to 6; at() throws std::out_of_range for any other tag.
ui::Button& MainViewController::featureButton(int tag) { return view(), *featureButtons_.at(tag - 1); }
ui::ImageView& MainViewController::redIcon() { return view(), *redIcon_; }
ui::ImageView& MainViewController::homeworkRedIcon() { return view(), *homeworkRedIcon_; }
ui::ImageView& MainViewController::twoMinuteRedIcon() { return view(), *twoMinuteRedIcon_; }

// ---- views

void MainViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    // The banner is half as high as the screen is wide, rounded to whole points: a width of 375
    // gives 188.
    const double w = screen.width, bannerHeight = std::round(w * 0.5);
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 244, 248));

    scrollView_ = std::make_shared<ui::ScrollView>(ui::Rect{0, 0, w, bannerHeight});
    scrollView_->setName("scrollView");
    root->addSubview(scrollView_);

    using ui::KitTypeSizes;
    showMenueButton_ = std::make_shared<ui::Button>(ui::Rect{KitTypeSizes::pick(8, 16), KitTypeSizes::pick(24, 32),
                                                             KitTypeSizes::pick(44, 72), KitTypeSizes::pick(36, 52)});
    showMenueButton_->setTitle("菜单");
    showMenueButton_->titleLabel().setFont(ui::Font::system(KitTypeSizes::pick(18, 24)));
    showMenueButton_->setTitleColor(ui::Color::whiteColor());
    showMenueButton_->setBackgroundColor(ui::Color::rgb(0, 0, 0).withAlpha(0.35));
    showMenueButton_->layer().cornerRadius = 6;
    showMenueButton_->setName("showMenueButton");
    root->addSubview(showMenueButton_);
    // The dot's center sits 2 points inside the button's top right corner. With the first value of
    // each pick the button spans x 8 to 52 and starts at y 24, so the center is (50, 26).
    redIcon_ = makeDot({showMenueButton_->frame().maxX() - 2, showMenueButton_->frame().minY() + 2});
    redIcon_->setName("redIcon");
    root->addSubview(redIcon_);

    const double inset = KitTypeSizes::pick(12, 24), infoHeight = KitTypeSizes::pick(28, 44);
    stuInfoLabel_ = std::make_shared<ui::Label>(ui::Rect{inset, bannerHeight + 6, w - 2 * inset, infoHeight});
    stuInfoLabel_->setFont(ui::Font::system(KitTypeSizes::pick(15, 24)));
    stuInfoLabel_->setTextColor(ui::Color::rgb(51, 51, 51));
    stuInfoLabel_->setName("stuInfoLabel");
    root->addSubview(stuInfoLabel_);

    // A row holds two cells and three gaps: width 320 and gap 10 give cells of (320 - 30) / 2 =
    // 145.
    const double top = bannerHeight + 12 + infoHeight, gap = KitTypeSizes::pick(10, 20), cellWidth = (w - 3 * gap) / 2;
    // Four rows and four gaps must fit below the name line, so low screens shrink the cells. With
    // a 320 by 480 screen, top 200 and gap 10, (480 - 200 - 40) / 4 = 60 is used instead of 80.
    const double cellHeight = std::min(KitTypeSizes::pick(80, 140), (screen.height - top - 4 * gap) / 4);
    for (const Feature& feature : kFeatures) {
        // Tag 1 takes slot 0 and spans the row, so slot 1 stays unused. Tag 2 lands in row 1,
        // column 0; tag 5 in row 2, column 1; tag 7 in row 3, column 1.
        const int slot = feature.tag == 1 ? 0 : feature.tag; // 2..7 fill rows 1..3, two to a row
        const int row = slot / 2, column = feature.tag == 1 ? 0 : slot % 2;
        const double width = feature.tag == 1 ? w - 2 * gap : cellWidth;
        auto button = std::make_shared<ui::Button>(
            ui::Rect{gap + column * (cellWidth + gap), top + row * (cellHeight + gap), width, cellHeight});
        button->setTag(feature.tag);
        button->setTitle(feature.title);
        button->setTitleColor(ui::Color::whiteColor());
        button->titleLabel().setFont(ui::Font::boldSystem(KitTypeSizes::pick(18, 30)));
        button->setBackgroundColor(feature.color);
        button->layer().cornerRadius = KitTypeSizes::pick(8, 12);
        root->addSubview(button);
        // The order matters: featureButton and the dots below find a button at index tag - 1, so
        // kFeatures must stay sorted by tag without gaps.
        featureButtons_.push_back(button);
    }
    const auto corner = [](const std::shared_ptr<ui::Button>& button) {
        return ui::Point{button->frame().maxX() - 8, button->frame().minY() + 8};
    };
    // Index 2 is the homework button (tag 3); index 1, used below, is the word button (tag 2).
    homeworkRedIcon_ = makeDot(corner(featureButtons_[2]));
    homeworkRedIcon_->setName("homeworkRedIcon");
    twoMinuteRedIcon_ = makeDot(corner(featureButtons_[1]));
    twoMinuteRedIcon_->setName("twoMinuteRedIcon");
    root->addSubview(homeworkRedIcon_);
    root->addSubview(twoMinuteRedIcon_);
    setView(root);
}

void MainViewController::viewDidLoad()
{
    auto weak = std::weak_ptr<MainViewController>(self());
    auto& center = fnd::NotificationCenter::defaultCenter();
    // Builds both dot observers. The flag picks the count's key and the dot; a count other than 0
    // shows the dot and 0 hides it. The screen is held weakly, so the notification center doesn't
    // keep it alive.
    const auto dotObserver = [weak](bool homework) {
        return [weak, homework](const fnd::Notification& note) {
            auto screen = weak.lock();
            if (!screen) return;
            const char* key = homework ? HomeNotifications::kHomeworkCountKey : HomeNotifications::kNumberKey;
            const bool shown = ReplyValue::integer(note.userInfo, key) != 0;
            screen->showDot(homework ? *screen->homeworkRedIcon_ : *screen->redIcon_, shown);
        };
    };
    // Delivery on the main run loop is needed because the observer changes views.
    redIconObserver_ = center.addObserver(HomeNotifications::kShowRedIcon, nullptr, dotObserver(false),
                                          fnd::NotificationCenter::Delivery::MainRunLoop);
    homeworkObserver_ = center.addObserver(HomeNotifications::kHomeworkShowRed, nullptr, dotObserver(true),
                                           fnd::NotificationCenter::Delivery::MainRunLoop);
    // Must come before the first viewDidAppear, whose timer turns the pages set up here.
    setUpBanner();
    for (const auto& button : featureButtons_)
        button->addTarget([weak](ui::Control& control) {
            if (auto screen = weak.lock()) screen->buttonAction(control.tag());
        }, ui::TouchUpInside);
    showMenueButton_->setClipsToBounds(true);
    // Guest state is read once here: a guest gets neither the button nor the swipe, and a later
    // change of account would not add them to this screen.
    showMenueButton_->setHidden(isGuest());
    if (!isGuest()) {
        showMenueButton_->addTarget(ui::weakAction(self(), &MainViewController::showMenueAction), ui::TouchUpInside);
        view().addGestureRecognizer(std::make_shared<ui::SwipeGestureRecognizer>(
            ui::SwipeGestureRecognizer::Direction::Right, [weak](ui::GestureRecognizer&) {
                if (auto screen = weak.lock()) screen->showMenueAction();
            }));
    }
    // The answer arrives in requestTypeDidFinish, which passes it to checkVersion.
    RequestManager::sharedRequestManager()->getNewVersion();
}

void MainViewController::viewWillAppear(bool)
{
    // Hidden on each appearance, because push() shows the bar for the screen it opens.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    // Registered before the requests below, so that their replies find this screen as a delegate.
    RequestManager::sharedRequestManager()->addDelegate(self());
    if (isGuest()) return;
    RequestManager::sharedRequestManager()->getPersonWordMess();
    // Fetched only while the word list in memory is empty, so coming back from another screen
    // doesn't load it again.
    if (TwoMinutesInfo::sharedInstance()->wordsArray.empty()) RequestManager::sharedRequestManager()->getWordLists();
}

void MainViewController::viewDidAppear(bool)
{
    // Set on each appearance, so a name or school changed on another screen shows up on return.
    showNameLine();
    restartBannerTimer();
}

void MainViewController::viewWillDisappear(bool)
{
    // The timer must not keep turning pages behind another screen; viewDidAppear starts it again.
    stopBannerTimer();
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

void MainViewController::showNameLine()
{
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    stuInfoLabel_->setText(info.userName.empty() ? "姓名:(未绑定)"
                                                 : "姓名:" + info.userName + " \t \t学校:" + info.domainName);
}

// ---- banner

void MainViewController::setUpBanner()
{
    const ui::Size size = scrollView_->bounds().size;
    // One screen-wide page per picture: at width 375 the content is 1125 wide and the pages start
    // at 0, 375 and 750.
    scrollView_->setContentSize({size.width * kPageCount, size.height});
    scrollView_->pagingEnabled = true;
    scrollView_->setDelegate(self());
    for (int page = 0; page < kPageCount; ++page) {
        auto picture = std::make_shared<ui::ImageView>(ui::Rect{page * size.width, 0, size.width, size.height});
        picture->setName("adView" + std::to_string(page));
        auto indicator = std::make_shared<ui::ActivityIndicatorView>();
        indicator->color = ui::Color::gray();
        indicator->setCenter({size.width / 2, size.height / 2});
        indicator->setTag(kIndicatorTag);
        indicator->startAnimating();
        picture->addSubview(indicator);
        scrollView_->addSubview(picture);
        adViews_.push_back(picture);

        auto loader = std::make_shared<ImageLoader>(adImageUrls_[page], self());
        // showLoadedPicture finds the page by this tag, so it is set before the loader starts.
        loader->tag = page;
        imageLoaders_.push_back(loader);
        loader->start();

        // The bundled pictures ad1 to ad3 show at once and stay if neither the download nor the
        // stored picture gives an image.
        picture->setImage(ui::Image::named("ad" + std::to_string(page + 1)));
        indicator->stopAnimating();
    }
    currentAdIndex_ = 0;
    scrollRightDirection_ = true;
}

void MainViewController::imageDidLoad(const ImagePtr& image, const std::shared_ptr<ImageLoader>& loader)
{
    showLoadedPicture(loader, image);
}

void MainViewController::imageDidFailedLoad(const std::shared_ptr<ImageLoader>& loader)
{
    // The null image makes showLoadedPicture turn to the picture stored on disk.
    showLoadedPicture(loader, nullptr);
}

void MainViewController::showLoadedPicture(const std::shared_ptr<ImageLoader>& loader, const ImagePtr& image)
{
    const auto page = loader->tag;
    // The tag is checked before it serves as an index into adViews_.
    if (page >= 0 && page < static_cast<std::int64_t>(adViews_.size())) {
        ui::ImageView& picture = *adViews_[page];
        if (auto* indicator = dynamic_cast<ui::ActivityIndicatorView*>(picture.viewWithTag(kIndicatorTag)))
            indicator->stopAnimating();
        // The stored picture replaces a failed download, not one whose bytes don't decode; in that
        // case the current picture stays.
        auto shown = image ? ui::Image::fromBytes(image->bytes()) : storedBannerPicture(static_cast<int>(page));
        if (shown) picture.setImage(shown);
    }
    std::erase(imageLoaders_, loader);
}

// Turns the banner one page back and forth: from page 0 the pages run 1, 2, 1, 0, 1. At either end
// the direction flips and the target is the neighbouring page, so no turn is spent standing still.
void MainViewController::scrollAds()
{
    int target;
    if (scrollRightDirection_) {
        target = currentAdIndex_ + 1;
        if (currentAdIndex_ >= kPageCount - 1) {
            scrollRightDirection_ = false;
            target = kPageCount - 2;
        }
    } else {
        target = currentAdIndex_ - 1;
        if (currentAdIndex_ <= 0) {
            scrollRightDirection_ = true;
            target = 1;
        }
    }
    const double width = scrollView_->bounds().width();
    // The index is not set here; scrollViewDidScroll updates it as the offset moves, which also
    // covers pages turned by hand.
    scrollView_->setContentOffset({target * width, 0}, kTurnDuration, ui::AnimationCurve::EaseInOut);
}

void MainViewController::scrollViewDidScroll(ui::ScrollView& view)
{
    const double width = view.bounds().width();
    // A view without width would make the division below meaningless.
    if (width <= 0) return;
    // Picks the page that fills at least half the view. At width 300, offset 149 gives 0, 150
    // gives 1 and 450 gives 2.
    const int page = static_cast<int>(std::floor((view.contentOffset().x - width / 2) / width)) + 1;
    // Pulling past the ends gives pages outside the range, such as -1 for offset -200 at width
    // 300; the index then keeps its last value.
    if (page != currentAdIndex_ && page >= 0 && page < kPageCount) currentAdIndex_ = page;
}

// Keeps the timer from turning the page under the finger.
void MainViewController::scrollViewWillBeginDragging(ui::ScrollView&) { stopBannerTimer(); }

// Starts a full interval, so the page the pupil chose isn't turned away at once.
void MainViewController::scrollViewDidEndDragging(ui::ScrollView&, bool) { restartBannerTimer(); }

void MainViewController::restartBannerTimer()
{
    // Both viewDidAppear and the end of a drag come here; stopping first keeps a single timer
    // running.
    stopBannerTimer();
    auto weak = std::weak_ptr<MainViewController>(self());
    animationTimer_ = fnd::Timer::schedule(fnd::seconds(kTurnInterval), true, [weak] {
        if (auto screen = weak.lock()) screen->scrollAds();
    });
}

// May be called without a timer, as the destructor and restartBannerTimer can do.
void MainViewController::stopBannerTimer()
{
    if (animationTimer_) animationTimer_->invalidate();
    animationTimer_.reset();
}

// ---- buttons

void MainViewController::buttonAction(int tag)
{
    const Feature* feature = nullptr;
    for (const Feature& f : kFeatures)
        if (f.tag == tag) feature = &f;
    // A tag outside kFeatures is ignored.
    if (!feature) return;
    // Holds guests back from words, listening and exams (tags 2, 5 and 7) before any of those
    // screens is made.
    if (!feature->guestAllowed && isGuest()) {
        ScreenHelpers::showAlert("提示", "游客不能使用该功能", "确定");
        return;
    }
    // The cases must match the tags in kFeatures: a new row without a case here gives a button
    // that does nothing.
    switch (tag) {
    case 1: openCurrentLesson(); break;
    case 2: push(std::make_shared<ShouYeViewController>()); break;
    case 3: push(ScreenMakers::results()); break;
    case 4: push(std::make_shared<MainBookListViewController>()); break;
    case 5: push(std::make_shared<ListenExerciseController>()); break;
    case 6: push(std::make_shared<YCFilmVoiceViewController>("YCFilmVoiceViewController")); break;
    case 7: push(std::make_shared<YCTestListViewController>("YCTestListViewController")); break;
    }
}

void MainViewController::openCurrentLesson()
{
    auto data = DataSource::sharedDataSource();
    auto book = data->currentBook();
    auto lesson = data->currentLesson();
    // Both are needed, since either screen below takes the book together with the lesson.
    if (!book || !lesson) {
        ScreenHelpers::showAlert("提示", "请先在书架中下载并选择一课", "确定", {}, kNoLessonAlertTag);
        return;
    }
    // The setting picks the screen: 0 opens the exercise, any other value the listening screen.
    if (data->appSetting()->defReadOrLis != 0)
        push(std::make_shared<ListenViewController>(std::move(book), std::move(lesson)));
    else
        push(ScreenMakers::exercise(std::move(book), std::move(lesson)));
}

// The single way out to another screen. A null screen, or home outside a navigation controller,
// leaves everything as it is, including the bar.
void MainViewController::push(std::shared_ptr<ui::ViewController> screen)
{
    auto* navigation = navigationController();
    if (!screen || !navigation) return;
    navigation->setNavigationBarHidden(false);
    navigation->pushViewController(std::move(screen), true);
}

void MainViewController::showMenueAction()
{
    // Posted before the menu is presented, and also when no side-menu container is found above.
    fnd::NotificationCenter::defaultCenter().post(HomeNotifications::kOpenMenu);
    // Climbs the parents to the nearest side-menu container, as home need not be its direct child.
    for (ui::ViewController* p = parentViewController(); p; p = p->parentViewController())
        if (auto* container = dynamic_cast<ui::SideMenuController*>(p)) {
            container->presentMenu(true);
            return;
        }
}

// ---- red dots and requests

void MainViewController::showDot(ui::ImageView& dot, bool shown)
{
    // A shown dot must lie above the buttons, or its feature button could cover it; a hidden one
    // goes behind them.
    if (shown)
        view().bringSubviewToFront(&dot);
    else
        view().sendSubviewToBack(&dot);
    dot.setHidden(!shown);
}

// Handles the two replies this screen shows; other request types are passed over.
void MainViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type == kRequestTypeGetLastVersion) {
        checkVersion(result);
    } else if (type == kRequestTypeGetPersonWordMess) {
        const nlohmann::json* reply = result.json();
        std::int64_t count = 0;
        // The first element alone carries the count. Any other shape of reply leaves it at 0:
        // [{"notepadNum": 3}] shows the dot, while [] hides it.
        if (reply && reply->is_array() && !reply->empty()) count = ReplyValue::integer(reply->front(), "notepadNum");
        showDot(*twoMinuteRedIcon_, count >= 1);
    }
}

// ---- version gate

void MainViewController::checkVersion(const RequestObject& result)
{
    const nlohmann::json* reply = result.json();
    // Without a JSON object there is nothing to compare, so the app goes on.
    if (!reply || !reply->is_object()) return;
    // Gives a field as text whatever its JSON type: "2.1" stays 2.1, the number 2 becomes "2" and
    // true becomes "true". Missing and null fields both give no value.
    const auto textOf = [&](const char* key) -> std::optional<std::string> {
        const auto found = reply->find(key);
        if (found == reply->end() || found->is_null()) return std::nullopt;
        return found->is_string() ? found->get<std::string>() : found->dump();
    };
    // A version stored in the user defaults wins over the bundle's own, which serves when none is
    // stored.
    std::string installed = fnd::UserDefaults::standard()->string("kAppVersion");
    if (installed.empty()) installed = AppInfo::bundleVersion();
    if (!VersionComparison::mustUpdate(installed, textOf("lastVersion"), textOf("allow"))) return;
    // self() is the alert's delegate, so the tap comes back to alertClickedButton under this tag.
    ScreenHelpers::showAlert("提示", "当前版本过低，请向学校获取最新版本安装后再使用。", "确定", {}, kVersionAlertTag, self());
}

void MainViewController::alertClickedButton(ui::AlertView& alert, int)
{
    // Every button of the version alert ends the app; alerts with other tags are ignored.
    if (alert.tag() == kVersionAlertTag) exitApplication();
}

void MainViewController::exitApplication()
{
    // Without a window there is nothing to animate, so the exit is requested at once.
    ui::Window* window = view().window();
    if (!window) {
        ui::Application::shared().requestExit(0);
        return;
    }
    // Shrinks the window to an empty frame and requests the exit when the animation ends, whatever
    // its completion flag says.
    ui::ViewAnimator::shared().animate(kExitDuration, [window] { window->setFrame(ui::Rect{}); },
                                       [](bool) { ui::Application::shared().requestExit(0); });
}
