/*
 * Lets the user pick classmates from a list fetched from the server and posts the choice as a
 * notification. studentsArray_ holds the fetched classmates and selectStudentsArray_ the chosen
 * ones, as whole JSON objects. Row presses arrive through routerEvent and change the chosen list,
 * from which the rows' marks and the count in the title bar are drawn. The choice leaves the
 * screen on confirm; going back posts nothing.
 */
#include "dubbing/YCSelectStudentVC.h"

#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "dubbing/YCGalleryViews.h"
#include "dubbing/YCRouterEvents.h"
#include "dubbing/YCSelectStudentCell.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Device.h"
#include "platform/ui/Hint.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/WeakAction.h"

#include <algorithm>

YCSelectStudentVC::YCSelectStudentVC() : ui::ViewController("YCSelectStudentVC") {}

std::shared_ptr<YCSelectStudentVC> YCSelectStudentVC::self()
{
    return std::static_pointer_cast<YCSelectStudentVC>(shared_from_this());
}

void YCSelectStudentVC::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    const double w = screen.width, top = YCGalleryViews::titleHeight();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, w, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    headerView_ = std::make_shared<YCTitleHeadView>(ui::Rect{0, 0, w, top});
    root->addSubview(headerView_);
    const ui::Rect listFrame{0, top, w, screen.height - top};
    // Added before the table and of the same frame, so the table covers it until a failed or empty
    // load brings it to the front.
    nullView_ = std::make_shared<YCNullView>(listFrame);
    root->addSubview(nullView_);
    tableView_ = std::make_shared<ui::TableView>(listFrame);
    tableView_->setName("tableView");
    root->addSubview(tableView_);
    const double side = YCSelectStudentCell::buttonSide();
    // Not added to the root: cellForRow hangs it on the first row as its accessory.
    selectAllBtn_ = std::make_shared<ui::Button>(ui::Rect{0, 0, side, side});
    selectAllBtn_->setName("selectAllBtn");
    setView(root);
}

void YCSelectStudentVC::viewDidLoad()
{
    auto me = self();
    headerView_->setTitle("本校分享");
    tableView_->setDataSource(me);
    tableView_->setDelegate(me);
    // Choosing goes through the buttons, not through taps on rows.
    tableView_->allowsSelection = false;
    tableView_->setTableFooterView(std::make_shared<ui::View>());
    selectAllBtn_->setImage(ui::Image::named("select"));
    // Scales the phone's inset of 9 on a 40-point button: a 56-point one gets 12.6.
    const double inset = 9 * YCSelectStudentCell::buttonSide() / 40;
    selectAllBtn_->imageEdgeInsets = {inset, inset, inset, inset};
    selectAllBtn_->addTarget(ui::weakAction(self(), &YCSelectStudentVC::selectAllBtn_Pressed), ui::TouchUpInside);
}

void YCSelectStudentVC::viewWillAppear(bool)
{
    if (auto* navigation = navigationController())
        navigation->setNavigationBarHidden(true);
    // Registered before the request is sent, so that the reply finds this screen.
    RequestManager::sharedRequestManager()->addDelegate(self());
    request();
}

void YCSelectStudentVC::viewWillDisappear(bool)
{
    // Takes the progress display down if the user leaves before the reply.
    YCGalleryViews::hide(hud_);
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

void YCSelectStudentVC::request()
{
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("获取学生列表...");
    RequestManager::sharedRequestManager()->findAllShareFriendForPhone({});
}

// Compares whole objects, so a classmate counts as chosen when all fields are equal, not just the
// id.
bool YCSelectStudentVC::isChosen(const nlohmann::json& student) const
{
    return std::find(selectStudentsArray_.begin(), selectStudentsArray_.end(), student) != selectStudentsArray_.end();
}

// Chosen over fetched: 2 of 30 reads "确定(2/30)".
void YCSelectStudentVC::updateSureTitle()
{
    headerView_->setSureTitle("确定(" + std::to_string(selectStudentsArray_.size()) + "/" +
                              std::to_string(studentsArray_.size()) + ")");
}

void YCSelectStudentVC::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type != kRequestTypeFindAllShareFriendForPhone)
        return;
    // Hidden before the result is looked at, so that no early return leaves it up.
    YCGalleryViews::hide(hud_);
    const nlohmann::json* reply = result.json();
    const nlohmann::json value = reply && reply->is_object() ? reply->value("result", nlohmann::json()) : nlohmann::json();
    // The server's 1 may come as a number or as a string. Past this check reply is known to be a
    // non-null object, which the next read relies on.
    if (!(value == 1 || value == "1")) {
        ui::Hint::show("系统异常，请稍后再试");
        return;
    }
    const nlohmann::json data = reply->value("data", nlohmann::json::array());
    if (data.is_array())
        for (const nlohmann::json& student : data)
            studentsArray_.push_back(student);
    tableView_->reloadData();
    // Data that is not an array is treated like an empty list.
    if (!data.is_array() || data.empty()) {
        nullView_->setContentWithNullType(0);
        view().bringSubviewToFront(nullView_.get());
        return;
    }
    // Covers opening the picker with everybody already chosen: 30 chosen and 30 received start the
    // all button in its chosen state.
    if (selectStudentsArray_.size() == data.size()) {
        selectAll_ = true;
        selectAllBtn_->setImage(ui::Image::named("unselect.png"));
    }
    updateSureTitle();
}

void YCSelectStudentVC::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type != kRequestTypeFindAllShareFriendForPhone)
        return;
    YCGalleryViews::hide(hud_);
    nullView_->setContentWithNullType(1);
    view().bringSubviewToFront(nullView_.get());
    ui::Hint::show("数据加载失败，请检查网络");
}

// Switches between everybody and nobody. selectAll_ decides the direction, and the reload makes
// the rows read their marks afresh.
void YCSelectStudentVC::selectAllBtn_Pressed()
{
    if (selectAll_) {
        selectAll_ = false;
        selectStudentsArray_ = nlohmann::json::array();
        selectAllBtn_->setImage(ui::Image::named("select.png"));
    } else {
        selectAll_ = true;
        // A copy, so later removals from the choice leave the fetched list whole.
        selectStudentsArray_ = studentsArray_;
        selectAllBtn_->setImage(ui::Image::named("unselect.png"));
    }
    tableView_->reloadData();
    updateSureTitle();
}

void YCSelectStudentVC::routerEvent(const std::string& name, const ui::UserInfo& userInfo)
{
    if (name == kRouterEventConfirmCellEventNameSelect) {
        const auto* path = std::any_cast<ui::IndexPath>(&userInfo.at("indexPath"));
        const auto* chosen = std::any_cast<bool>(&userInfo.at("isSelected"));
        // Row 0 is the "全部同学" row, so classmates are rows 1 to size and row 1 is index 0. A value
        // of another type makes the cast give null, and the event is dropped.
        if (!path || !chosen || path->row < 1 || static_cast<std::size_t>(path->row) > studentsArray_.size())
            return;
        const nlohmann::json& student = studentsArray_[static_cast<std::size_t>(path->row - 1)];
        if (*chosen) {
            // Keeps a classmate from entering the choice twice, which would spoil the count.
            if (!isChosen(student))
                selectStudentsArray_.push_back(student);
            if (selectStudentsArray_.size() == studentsArray_.size()) {
                // Cleared so that the call takes its choose-everybody branch; choosing the last
                // missing classmate by hand thus ends like a press of the all button.
                selectAll_ = false;
                selectAllBtn_Pressed();
            }
        } else {
            auto& list = selectStudentsArray_;
            list.erase(std::remove(list.begin(), list.end(), student), list.end());
            selectAllBtn_->setImage(ui::Image::named("select"));
        }
        updateSureTitle();
    } else if (name == kRouterEventConfirmHeadEventNameConfirm) {
        // Posted before the pop, so the sharing screen has the new choice by the time it appears
        // and draws it.
        fnd::NotificationCenter::defaultCenter().post(kSelectionNotification, nullptr,
                                                      {{"selectStudentsArray", selectStudentsArray_}});
        YCGalleryViews::pop(*this);
    } else if (name == kRouterEventConfirmNullEventNameRefresh) {
        // Puts the empty view back under the table before loading again.
        view().sendSubviewToBack(nullView_.get());
        request();
    } else if (name == kRouterEventConfirmHeadEventNameBack) {
        YCGalleryViews::pop(*this);
    }
}

std::optional<double> YCSelectStudentVC::heightForRow(ui::TableView&, ui::IndexPath)
{
    return YCSelectStudentCell::rowHeight();
}

// One more than the classmates, for the "全部同学" row; with none fetched that row still stands.
int YCSelectStudentVC::numberOfRows(ui::TableView&, int) { return static_cast<int>(studentsArray_.size()) + 1; }

std::shared_ptr<ui::TableViewCell> YCSelectStudentVC::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    // Built anew each time; its state survives because the one selectAllBtn_ is hung on it again.
    if (path.row == 0) {
        auto cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Default, "headerCell");
        cell->setName("allStudents");
        cell->textLabel().setText("全部同学");
        cell->textLabel().setFont(ui::Font::system(ui::KitTypeSizes::pick(18, 26)));
        cell->setAccessoryView(selectAllBtn_);
        return cell;
    }
    // A reused cell still carries another classmate's content, so name, path and mark are all set
    // below.
    auto cell = std::dynamic_pointer_cast<YCSelectStudentCell>(table.dequeueReusableCell(YCSelectStudentCell::kIdentifier));
    if (!cell)
        cell = std::make_shared<YCSelectStudentCell>();
    const nlohmann::json& student = studentsArray_[static_cast<std::size_t>(path.row - 1)];
    const nlohmann::json name = student.value("name", nlohmann::json(""));
    cell->nameLb().setText(name.is_string() ? name.get<std::string>() : name.dump());
    // The cell sends this path with its event, and routerEvent finds the classmate by it.
    cell->indexPath = path;
    cell->setIsSelected(isChosen(student));
    return cell;
}
