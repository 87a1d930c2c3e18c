#include "messaging/PersonalViewController.h"

#include "core/AppClock.h"
#include "core/BackButton.h"
#include "core/HeadPicture.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "messaging/ChatViewController.h"
#include "messaging/FlowerResultView.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Hint.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"

#include <cmath>

namespace {

using nlohmann::json;
using ui::KitTypeSizes;

// The counts under the profile: the reply key and its caption.
struct Count {
    const char* key;
    const char* caption;
};
const Count kCounts[] = {{"attention", "关注"}, {"fans", "粉丝"}, {"flowers", "鲜花"},
                         {"awards", "奖状"},    {"medals", "勋章"}, {"voices", "录音"}};

} // namespace

PersonalViewController::PersonalViewController() : BFBaseViewController("PersonalViewController") {}

PersonalViewController::~PersonalViewController() = default;

std::shared_ptr<PersonalViewController> PersonalViewController::self()
{
    return std::static_pointer_cast<PersonalViewController>(shared_from_this());
}

std::int64_t PersonalViewController::getCurrentTime()
{
    return static_cast<std::int64_t>(std::floor(AppClock::now().secondsSince1970));
}

ui::Label& PersonalViewController::profileLabel(const std::string& key) { return view(), *profileLabels_.at(key); }

std::shared_ptr<ui::Label> PersonalViewController::addLabel(ui::Rect frame, const std::string& name, double size, ui::Color color)
{
    auto label = std::make_shared<ui::Label>(frame);
    label->setName(name);
    label->setFont(ui::Font::system(size));
    label->setTextColor(color);
    label->setTextAlignment(ui::TextAlignment::Center);
    view().addSubview(label);
    return label;
}

void PersonalViewController::loadView()
{
    BFBaseViewController::loadView();
    const double width = view().bounds().size.width;
    const ui::Color dark = ui::Color::rgb(51, 51, 51), grey = ui::Color::rgb(117, 117, 117);
    // A tablet shows the same card in the tablet's type, every height and gap grown with it.
    const double k = KitTypeSizes::pick(1, 1.6), head = 72 * k, line = 22 * k, small = KitTypeSizes::pick(14, 22);
    auto card = std::make_shared<ui::View>(ui::Rect{0, 0, width, 210 * k});
    card->setBackgroundColor(ui::Color::whiteColor());
    card->setAutoresizingMask(ui::FlexibleWidth);
    view().addSubview(card);
    headImageView_ = std::make_shared<ui::ImageView>(ui::Rect{(width - head) / 2, 16 * k, head, head});
    headImageView_->setName("headImageView");
    headImageView_->setClipsToBounds(true);
    view().addSubview(headImageView_);
    userNameLable_ = addLabel({0, 94 * k, width, 24 * k}, "userNameLable", KitTypeSizes::pick(18, 28), dark);
    profileLabels_["domainName"] = addLabel({0, 122 * k, width, 20 * k}, "userSchollLable", small, grey);
    profileLabels_["title"] = addLabel({0, 122 * k + line, width, 20 * k}, "userClassLable", small, grey);
    profileLabels_["time"] = addLabel({0, 122 * k + 2 * line, width, 20 * k}, "exerciseTimeLable", small, grey);
    const double cell = width / 3, inset = KitTypeSizes::pick(4, 12);
    for (std::size_t i = 0; i < std::size(kCounts); ++i) {
        const double x = cell * static_cast<double>(i % 3), y = (222 + 58 * static_cast<double>(i / 3)) * k;
        auto box = std::make_shared<ui::View>(ui::Rect{x + inset, y, cell - 2 * inset, 50 * k});
        box->setBackgroundColor(ui::Color::whiteColor());
        box->layer().cornerRadius = 6 * k;
        view().addSubview(box);
        profileLabels_[kCounts[i].key] =
            addLabel({x, y + 4 * k, cell, 24 * k}, std::string(kCounts[i].key) + "Lable", KitTypeSizes::pick(18, 28), dark);
        addLabel({x, y + 28 * k, cell, 18 * k}, "", KitTypeSizes::pick(12, 19), grey)->setText(kCounts[i].caption);
    }
    const double margin = KitTypeSizes::pick(20, 40);
    auto button = [&](double x, const std::string& title, const std::string& name, ui::Color colour) {
        auto made = std::make_shared<ui::Button>(ui::Rect{x, 350 * k, width / 2 - margin - 10, 40 * k});
        made->setName(name);
        made->setTitle(title);
        made->setTitleColor(ui::Color::whiteColor());
        made->setTitleColor(ui::Color::white(0.85), ui::Highlighted);
        made->setBackgroundColor(colour);
        made->layer().cornerRadius = 8 * k;
        if (ScreenHelpers::isTablet()) made->titleLabel().setFont(ui::Font::system(26));
        view().addSubview(made);
        return made;
    };
    auto flowers = button(margin, "送花", "sendFlowerButton", ui::Color::rgb(240, 98, 146));
    flowers->setImage(ui::Image::named("personal_flower_button.png", {24 * k, 24 * k}));
    auto chat = button(width / 2 + 10, "聊天", "beginChatButton", ui::Color::rgb(60, 108, 155));
    flowers->addTarget([this](ui::Control&) { sendFlowerAction(); }, ui::TouchUpInside);
    chat->addTarget([this](ui::Control&) { beginChatAction(); }, ui::TouchUpInside);
    flowerView_ = std::make_shared<FlowerResultView>(view().bounds());
    flowerView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    flowerView_->setOnClose([this] { dismissAlertView(); });
    view().addSubview(flowerView_);
}

void PersonalViewController::viewDidLoad()
{
    BFBaseViewController::viewDidLoad();
    setTitle(userName_);
    BackButton::install(*this, ui::weakAction(self(), &PersonalViewController::backAction));
}

void PersonalViewController::viewWillAppear(bool animated)
{
    BFBaseViewController::viewWillAppear(animated);
    flowerView_->setHidden(true);
    headImageView_->layer().cornerRadius = headImageView_->bounds().size.width / 2;
    headImageView_->layer().borderWidth = 1;
    headImageView_->layer().borderColor = ui::Color::white(0.8);
    userNameLable_->setText(userName_);
    RequestManager::sharedRequestManager()->addDelegate(self());
    loadProfile();
}

void PersonalViewController::viewWillDisappear(bool animated)
{
    BFBaseViewController::viewWillDisappear(animated);
    removeNetworkConnectedView();
    RequestManager::sharedRequestManager()->removeDelegate(self());
    hideHud();
}

void PersonalViewController::loadProfile()
{
    showHud("加载中...");
    RequestManager::sharedRequestManager()->getLoginTaskWhithUserId(plainUserId(userId_));
}

void PersonalViewController::showProfile(const json& reply)
{
    removeNetworkConnectedView();
    HeadPicture::show(*headImageView_, ReplyValue::text(reply, "headUrl"), HeadPicture::kPageAge);
    for (const auto& [key, label] : profileLabels_) {
        const std::string value = ReplyValue::text(reply, key);
        label->setText(key == "time" ? "练习时间:" + value : value);
    }
}

void PersonalViewController::sendFlowerAction()
{
    showHud("鲜花快递中");
    RequestManager::sharedRequestManager()->sendFlowers(plainUserId(userId_));
}

void PersonalViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    const json* reply = result.json();
    if (type == kRequestTypePersonalMsg) {
        if (reply && reply->is_object()) showProfile(*reply);
        hideHud();
    } else if (type == kRequestTypeSendFlowers) {
        hideHud();
        flowerView_->setSucceeded(reply && reply->is_object() && ReplyValue::integer(*reply, "result") == 1);
        flowerView_->fadeIn();
    }
}

void PersonalViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypePersonalMsg) {
        didConnectionStateChanged();
        hideHud();
    } else if (type == kRequestTypeSendFlowers) {
        hideHud();
        ui::Hint::show("送花失败，请检查网络");
    }
}

void PersonalViewController::dismissAlertView()
{
    std::weak_ptr<PersonalViewController> weak = self();
    flowerView_->fadeOut([weak] {
        if (auto screen = weak.lock(); screen && screen->isVisible()) screen->loadProfile();
    });
}

void PersonalViewController::beginChatAction()
{
    if (userId_.empty()) return;
    auto* navigation = navigationController();
    if (!navigation) return;
    if (isComeFromeChat_) {
        navigation->popViewController(true);
        return;
    }
    auto chat = std::make_shared<ChatViewController>(userId_, false);
    chat->setTitle(userName_);
    navigation->pushViewController(chat, true);
}

void PersonalViewController::backAction()
{
    if (auto* navigation = navigationController()) navigation->popViewController(true);
}

void PersonalViewController::didConnectionStateChanged() { coverWithNetworkConnectedView(view().bounds()); }

void PersonalViewController::reloadButtonClicked() { loadProfile(); }
