/*
 * Lets the user tick friends in a grid and sends them a challenge about a stored result. Loading
 * the screen asks for the friend list, and the reply fills friendsArray_ and lays out one button
 * for each friend. Taps keep selectedArray_ and the send button's state in step; sending joins the
 * chosen ids into one request. A reply with status 1 raises a tagged alert, and closing that alert
 * returns to the hub screen.
 */
#include "vocabulary/ChallengeFriendViewController.h"

#include "core/BackButton.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"
#include "vocabulary/ShouYeViewController.h"
#include "vocabulary/VocabularyReply.h"
#include "vocabulary/VocabularyViews.h"

#include <algorithm>

namespace {

const ui::Color kEnabledTitle = ui::Color::rgb(32, 163, 255);

// Puts a comma before each id once there is text: "7" and "12" become "7,12", and an empty list
// gives an empty string.
std::string joined(const std::vector<std::string>& ids)
{
    std::string text;
    for (const std::string& id : ids) text += (text.empty() ? "" : ",") + id;
    return text;
}

// Where the screen's parts stand: a phone scales its own layout with the screen's width; a tablet sets the title
// and the names in its type and centres the send button at a sensible width under the grid.
struct PickerFrames {
    ui::Rect title;
    double titleSize;
    ui::Rect list, send;
};

// A phone's measures are written for a width of 320 and multiplied by k. At 480 wide k is 1.5, so
// the list runs from 66 to 516 and the button starts at 540. A tablet keeps fixed heights and
// centres the 400 wide button, at 184 on a screen of 768.
PickerFrames pickerFrames(ui::Size screen)
{
    const double w = screen.width;
    if (ScreenHelpers::isTablet()) return {{20, 40, w - 40, 36}, 26, {0, 110, w, 600}, {(w - 400) / 2, 740, 400, 60}};
    const double k = w / 320;
    return {{10 * k, 10 * k, w - 20 * k, 24 * k}, 15 * k, {0, 44 * k, w, 300 * k}, {40 * k, 360 * k, w - 80 * k, 44 * k}};
}

} // namespace

// The columns and their side margins fill the width they are meant for: 59 + 5 * 130 + 59 = 768 on
// a tablet, 10 + 3 * 100 + 10 = 320 on a phone.
ChallengeFriendViewController::Grid ChallengeFriendViewController::Grid::current()
{
    if (ScreenHelpers::isTablet()) return {5, 130, 60, 59};
    return {3, 100, 40, 10};
}

// Fills row by row from the left. With three columns, index 7 falls in column 1 of row 2, which
// puts it at x 110 and y 80 on a phone.
ui::Rect ChallengeFriendViewController::Grid::frameOf(int index) const
{
    return {left + (index % columns) * width, (index / columns) * height, width, height};
}

// The division rounds down and one row is added, so 7 names in three columns get 3 rows. A full
// last row leaves a spare one: 6 names also get 3.
double ChallengeFriendViewController::Grid::contentHeight(int count) const { return height * (count / columns + 1); }

ChallengeFriendViewController::ChallengeFriendViewController()
    : ui::ViewController(VocabularyViews::layoutName("ChallengeFriendViewController"))
{
}

ChallengeFriendViewController::~ChallengeFriendViewController() = default;

std::shared_ptr<ChallengeFriendViewController> ChallengeFriendViewController::self()
{
    return std::static_pointer_cast<ChallengeFriendViewController>(shared_from_this());
}

void ChallengeFriendViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const PickerFrames frames = pickerFrames(screen);
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    auto title = VocabularyViews::label(frames.title, "", frames.titleSize, ui::Color::rgb(51, 51, 51));
    title->setText("选择要挑战的好友");
    myView_ = std::make_shared<ui::ScrollView>(frames.list);
    myView_->setName("myView");
    addChallenge_ = std::make_shared<ui::Button>(frames.send);
    addChallenge_->setName("addChallenge");
    addChallenge_->setTitle("发起挑战");
    if (ScreenHelpers::isTablet()) addChallenge_->titleLabel().setFont(ui::Font::system(24));
    addChallenge_->setTitleColor(kEnabledTitle);
    // The grey title marks the state the button is in until a friend is chosen.
    addChallenge_->setTitleColor(ui::Color::gray(), ui::Disabled);
    addChallenge_->layer().borderWidth = 1;
    addChallenge_->layer().borderColor = ui::Color::rgb(200, 200, 200);
    // Half the height as the radius gives the button fully round ends.
    addChallenge_->layer().cornerRadius = frames.send.size.height / 2;
    root->addSubview(title);
    root->addSubview(myView_);
    root->addSubview(addChallenge_);
    setView(root);
}

void ChallengeFriendViewController::viewDidLoad()
{
    setTitle("挑战好友");
    BackButton::install(*this);
    addChallenge_->addTarget(ui::weakAction(self(), &ChallengeFriendViewController::addChallengeAction),
                             ui::TouchUpInside);
    friendsArray_.clear();
    selectedArray_.clear();
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("Loading");
    RequestManager::sharedRequestManager()->getMyFriendMess();
    // Nothing is selected yet; buttonAction enables the button with the first tick.
    addChallenge_->setEnabled(false);
}

void ChallengeFriendViewController::viewWillAppear(bool)
{
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(false);
    // Replies reach the screen only between this call and its counterpart in viewDidDisappear.
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void ChallengeFriendViewController::viewDidDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

// Harmless when no indicator is up, so the reply and failure paths can call it without checking.
void ChallengeFriendViewController::hideHud()
{
    if (hud_) hud_->hide(true);
    hud_.reset();
}

// Adds buttons without removing earlier ones, so it counts on the friend list being asked for
// once, as viewDidLoad does.
void ChallengeFriendViewController::layoutButtons()
{
    const Grid grid = Grid::current();
    const int count = static_cast<int>(friendsArray_.size());
    myView_->setContentSize({myView_->bounds().size.width, grid.contentHeight(count)});
    // The buttons live inside the screen's own view, so their actions hold it weakly to avoid an
    // ownership cycle.
    std::weak_ptr<ChallengeFriendViewController> weak = self();
    for (int i = 0; i < count; ++i) {
        auto button = std::make_shared<ui::Button>(grid.frameOf(i));
        // The tag is the friend's index in friendsArray_, and buttonAction looks the friend up by
        // it. The array must therefore not be reordered or shortened while the buttons exist.
        button->setTag(i);
        button->setName("friend" + std::to_string(i));
        const std::string& name = friendsArray_[static_cast<std::size_t>(i)].userName;
        button->setTitle(name);
        button->titleLabel().setFont(ui::Font::system(ui::KitTypeSizes::pick(14, 20)));
        button->setTitleColor(ui::Color::black());
        button->titleEdgeInsets.left = 10;
        // The boxes stand one under another at the cells' left whatever the names' lengths.
        button->contentHorizontalAlignment = ui::Button::ContentAlignment::Left;
        // A tablet's larger boxes come from pictures of two pixels a point, so they stay sharp.
        const double box = ui::KitTypeSizes::pick(20, 30);
        const std::string pictures = ScreenHelpers::isTablet() ? "_ipad" : "";
        button->setImage(ui::Image::named("unchecked" + pictures, {box, box}));
        button->setImage(ui::Image::named("checked" + pictures, {box, box}), ui::Selected);
        button->addTarget(
            [weak](ui::Control& control) {
                if (auto screen = weak.lock()) screen->buttonAction(static_cast<ui::Button&>(control));
            },
            ui::TouchUpInside);
        myView_->addSubview(button);
    }
}

// The button's selected state is switched first and then decides whether the id is added or
// removed. Ids are kept in the order they were ticked, which is also the order in which they are
// sent.
void ChallengeFriendViewController::buttonAction(ui::Button& button)
{
    button.setSelected(!button.isSelected());
    // A tag outside the array makes at() throw instead of reading a wrong entry.
    const std::string& id = friendsArray_.at(static_cast<std::size_t>(button.tag())).userId;
    if (button.isSelected())
        selectedArray_.push_back(id);
    else
        selectedArray_.erase(std::remove(selectedArray_.begin(), selectedArray_.end(), id), selectedArray_.end());
    // Unticking the last friend disables sending again.
    addChallenge_->setEnabled(!selectedArray_.empty());
}

void ChallengeFriendViewController::addChallengeAction()
{
    // The button is disabled with an empty selection, but the action checks for itself and does
    // not depend on that state.
    if (selectedArray_.empty()) {
        VocabularyViews::alert("请先选择挑战好友", "取消");
        return;
    }
    const std::string msid = TwoMinutesInfo::sharedInstance()->msid;
    // A challenge needs the stored result it is about.
    if (msid.empty()) {
        ui::Hint::show(kNoResultHint);
        return;
    }
    // Stays up until the reply or the failure of the save request takes it down.
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("正在发起挑战,请稍后");
    RequestManager::sharedRequestManager()->saveChallengeWithFriendID(joined(selectedArray_), msid);
}

void ChallengeFriendViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type == kRequestTypeGetMyFrindsMess) {
        hideHud();
        // A reply that is not an array adds no friends; the layout then makes no buttons and
        // sending stays disabled.
        if (const nlohmann::json* reply = result.json(); reply && reply->is_array()) {
            for (const nlohmann::json& entry : *reply) {
                MyFriend friendEntry;
                friendEntry.userId = VocabularyReply::text(entry, "userId");
                friendEntry.userName = VocabularyReply::text(entry, "userName");
                friendsArray_.push_back(std::move(friendEntry));
            }
        }
        layoutButtons();
    } else if (type == kRequestTypeGetSaveChallengeResult) {
        hideHud();
        // Only a status whose text is 1 counts as success. That alert alone carries the tag and
        // names this screen as its delegate, so closing a failure alert leaves the user here with
        // the selection intact.
        if (VocabularyReply::text(VocabularyReply::first(result), "status") == "1")
            VocabularyViews::alert("发起挑战成功，即将跳转首页", "确定", {}, kSuccessAlertTag, self());
        else
            VocabularyViews::alert("发起挑战失败!", "确定");
    }
}

void ChallengeFriendViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeGetMyFrindsMess) {
        VocabularyViews::alert("获取好友列表失败", "取消");
        hideHud();
    } else if (type == kRequestTypeGetSaveChallengeResult) {
        hideHud();
        VocabularyViews::alert("发起挑战失败", "确定");
    }
}

// The button index is ignored, since any way of closing the success alert leads to the hub.
// Without a navigation controller or a hub on its stack, the screen stays where it is.
void ChallengeFriendViewController::alertClickedButton(ui::AlertView& alert, int)
{
    if (alert.tag() != kSuccessAlertTag) return;
    auto* navigation = navigationController();
    if (!navigation) return;
    if (auto* hub = navigation->lastOfClass<ShouYeViewController>()) navigation->popToViewController(hub, true);
}
