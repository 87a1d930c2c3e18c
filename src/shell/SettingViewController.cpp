/*
 * Shows the settings as a grouped table of four sections and turns each tap into an account,
 * reminder, cache or information action. Cells read the shared AppSetting whenever they are drawn,
 * so handlers store a value first and redraw afterwards. Requests go out through the shared
 * request manager, and their answers come back sorted by request type in requestTypeDidFinish or
 * requestTypeDidFailWithError, while the screen is registered between viewWillAppear and
 * viewWillDisappear. Alerts, the cache sheet and the time picker report through delegate methods,
 * with the alerts told apart by their tags.
 */
#include "shell/SettingViewController.h"

#include "core/AppInfo.h"
#include "core/AppSetting.h"
#include "core/BackButton.h"
#include "core/DataSource.h"
#include "core/NotificationHelper.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "core/Student.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/Configuration.h"
#include "platform/services/Analytics.h"
#include "platform/services/ImClient.h"
#include "platform/services/LocalNotificationCenter.h"
#include "platform/ui/Application.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/WeakAction.h"
#include "platform/ui/evkit/MyPickView.h"
#include "shell/AccountSupport.h"
#include "shell/AlertPwdViewController.h"
#include "shell/BindMobileViewController.h"
#include "shell/FeedbackViewController.h"
#include "core/ScreenMakers.h"
#include "shell/SettingAlertView.h"
#include "shell/ShareSheet.h"
#include "shell/TextFieldAlertView.h"

#include <cstdio>

namespace {

constexpr const char* kPageName = "SettingViewController";
constexpr const char* kHelpText =
    "智能练习模式:全自动跟读练习。先听老师的读音,听到'哔-'声后开始跟读,注意模仿老师的语音,语速,节奏\n\n"
    "单句点读模式:单击句子选中该句,点'跟读'开始跟读练习\n\n"
    "听写功能:在听写页面点击'开始听写',在输入框内填写听到的句子,点右上角的设置按钮可以设置单句播放次数";
constexpr const char* kDisclaimer =
    "    任何用户在使用Voxmere语音评分引擎服务（以下简称“Voxmere”）之前，均应仔细阅读本声明，用户可选择不使用本服务，"
    "一旦使用，即被视为对本声明全部内容的认可和接受。\n"
    "    Voxmere引擎在音节层次上比较用户发音和标准英语发音的差异，并根据发音相似度，对每个音节给出相应评分。换言之，"
    "Voxmere仅提供发音比对服务，不提供发音练习中所使用的教材内容。用户使用Voxmere服务，即承诺已经合法拥有相应教材的使用权。"
    "如果用户不是教材的合法拥有者，请在下载该教材后24小时內删除相应课件。否则由此产生的一切法律后果由用户自行承担。\n"
    "    以上。";
constexpr const char* kShareText = "Parlora，学英语好帮手。有了它学习更轻松，赶快入手吧！";

// Both helpers dereference what the shared data source returns without testing it, so its two
// records must exist before this screen is used.
AppInfo& appInfo() { return *DataSource::sharedDataSource()->appInfo(); }
AppSetting& appSetting() { return *DataSource::sharedDataSource()->appSetting(); }

// The reminder row and the time picker both read the time here, so they agree even while no time
// has been stored.
std::string remindTime()
{
    const std::string& time = appSetting().remindTime;
    return time.empty() ? NotificationHelper::kDefaultTime : time;
}

// `indicator` picks the arrow drawn by cellForRow and nothing more: "清除缓存" has none and still
// reacts to a tap.
struct Row {
    const char* text;
    bool indicator;
};

// The rows of each section; section 1's second row shows only while the reminder is on.
const std::vector<std::vector<Row>> kRows = {
    {{"修改密码", true}},
    {{"每天提醒我学习", false}, {"提醒时间", true}},
    {{"音效", false}, {"清除缓存", false}},
    {{"分享", true}, {"关于我们", true}, {"帮助反馈", true}, {"免责声明", true}, {"退出当前账号", true}},
};

} // namespace

SettingViewController::SettingViewController() : SettingViewController("SettingViewController") {}

SettingViewController::SettingViewController(std::string layoutName) : SettingsScreen(std::move(layoutName)) {}

SettingViewController::~SettingViewController() = default;

// shared_from_this needs a shared_ptr that already owns the screen, so this cannot be used in the
// constructor. The delegates are therefore set in viewDidLoad and later.
std::shared_ptr<SettingViewController> SettingViewController::self()
{
    return std::static_pointer_cast<SettingViewController>(shared_from_this());
}

// The comma runs view() first and drops its result: loadView creates tableView_, so the view must
// be loaded before the pointer is dereferenced.
ui::TableView& SettingViewController::tableView() { return view(), *tableView_; }

void SettingViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::rgb(240, 239, 245));
    // The navigation controller places the screen below its bar (which carries the way back): the table fills
    // the screen, so the first row is not cut under an empty band.
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, 0, screen.width, screen.height},
                                                 ui::TableViewStyle::Grouped);
    // Lets the table follow the root view when that is resized from the full screen size given
    // here.
    tableView_->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
    tableView_->setName("tableView");
    root->addSubview(tableView_);
    setView(root);
}

void SettingViewController::viewDidLoad()
{
    setTitle("设置");
    BackButton::install(*this, ui::weakAction(self(), &SettingViewController::backAction));
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    // No negative top inset: the kit's grouped table has no tall first header to hide, and one would cut the
    // first row ("修改密码") under the bar.
}

// Reloading on each appearance reads the settings and the cache size again, since they may have
// changed while another screen was in front. The bar, delegate and analytics calls each have a
// counterpart in viewWillDisappear and have to stay paired.
void SettingViewController::viewWillAppear(bool)
{
    bar_.appear(*this);
    tableView_->reloadData();
    RequestManager::sharedRequestManager()->addDelegate(self());
    services::Analytics::current().beginLogPage(kPageName);
}

void SettingViewController::viewWillDisappear(bool)
{
    bar_.disappear(*this);
    RequestManager::sharedRequestManager()->removeDelegate(self());
    services::Analytics::current().endLogPage(kPageName);
    // With the delegate removed, the answer to a pending binding no longer reaches this screen to
    // lower the flag. Left up, it would make bindTelephoneAction return at once after the screen
    // comes back.
    isRequestBindTelephone_ = false;
}

// ---- table

int SettingViewController::numberOfRows(ui::TableView&, int section)
{
    // The count follows the stored setting, not the switch, so remindSwitchAction has to store the
    // new state before it reloads the section: on gives 2 rows, off gives 1.
    if (section == 1) return appSetting().remindStudy ? 2 : 1;
    return static_cast<int>(kRows.at(static_cast<std::size_t>(section)).size());
}

// Wires a switch to one of this screen's methods through a member pointer. The target holds the
// screen weakly, because the screen's own table holds the switch, and a strong pointer would close
// a cycle.
std::shared_ptr<ui::Switch> SettingViewController::makeSwitch(bool on, void (SettingViewController::*action)(ui::Switch&))
{
    auto control = std::make_shared<ui::Switch>();
    control->setOn(on);
    std::weak_ptr<SettingViewController> weak = self();
    control->addTarget([weak, action](ui::Control& sender) {
        // The downcast holds because this target is added to nothing but the Switch made above.
        if (auto screen = weak.lock()) ((*screen).*action)(static_cast<ui::Switch&>(sender));
    }, ui::ValueChanged);
    return control;
}

// All rows share one reuse identifier, so a cell may come back from any other row. Text, accessory
// and selection style are therefore set for every row first, and the four special rows then add
// their own.
std::shared_ptr<ui::TableViewCell> SettingViewController::cellForRow(ui::TableView& table, ui::IndexPath path)
{
    auto cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = std::make_shared<ui::TableViewCell>(ui::TableViewCellStyle::Value1, kCellIdentifier);
    const Row& row = kRows.at(static_cast<std::size_t>(path.section)).at(static_cast<std::size_t>(path.row));
    cell->textLabel().setText(row.text);
    cell->textLabel().setFont(ui::Font::boldSystem(ScreenHelpers::isTablet() ? 30 : 15));
    // Wipes the time or the cache size that a reused cell may still carry.
    cell->detailTextLabel().setText({});
    if (ScreenHelpers::isTablet()) cell->detailTextLabel().setFont(ui::Font::system(24)); // the time and the cache size
    cell->accessoryType = row.indicator ? ui::TableViewCellAccessory::DisclosureIndicator : ui::TableViewCellAccessory::None;
    cell->selectionStyle = ui::TableViewCellSelectionStyle::Blue;
    // Without this, a cell that last served a switch row would bring its switch along to a plain
    // row.
    cell->setAccessoryView(nullptr);
    if (path == ui::IndexPath{1, 0}) {
        cell->setAccessoryView(makeSwitch(appSetting().remindStudy, &SettingViewController::remindSwitchAction));
        cell->accessoryView()->setName("remindSwitch");
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    } else if (path == ui::IndexPath{1, 1}) {
        cell->detailTextLabel().setText(remindTime());
    } else if (path == ui::IndexPath{2, 0}) {
        cell->setAccessoryView(makeSwitch(appSetting().isEffectSoundOn, &SettingViewController::switchAction));
        cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    } else if (path == ui::IndexPath{2, 1}) {
        // The size is measured each time this row is drawn, so reloading the row is enough to
        // refresh it after the cache was cleared.
        cell->detailTextLabel().setText(cacheSize());
    }
    return cell;
}

std::optional<double> SettingViewController::heightForRow(ui::TableView&, ui::IndexPath) { return ScreenHelpers::isTablet() ? 70 : 40; }

// The heights 200 and 80 are repeated in the label frame of viewForFooter, so change them
// together.
std::optional<double> SettingViewController::heightForFooter(ui::TableView&, int section)
{
    if (section != 3) return std::nullopt;
    return ScreenHelpers::isTablet() ? 200 : 80;
}

std::shared_ptr<ui::View> SettingViewController::viewForFooter(ui::TableView&, int section)
{
    if (section != 3) return nullptr;
    auto label = std::make_shared<ui::Label>(ScreenHelpers::isTablet() ? ui::Rect{0, 0, 768, 200} : ui::Rect{0, 0, 320, 80});
    label->setName("footerLabel");
    // Zero lifts the limit on lines; the footer format alone already breaks the text into three.
    label->setNumberOfLines(0);
    label->setTextAlignment(ui::TextAlignment::Center);
    label->setFont(ui::Font::boldSystem(ScreenHelpers::isTablet() ? 22 : 12));
    label->setBackgroundColor(ui::Color::clear());
    label->setText(footerText());
    return label;
}

// Fills the three places of kFooterFormat in order: name, version, service address. Without a real
// name the first line reads "姓名:(未绑定)" and the school is left out, even if domainName is set.
std::string SettingViewController::footerText()
{
    const AppInfo& info = appInfo();
    const std::string who = info.realName.empty() ? std::string("姓名:(未绑定)")
                                                  : "姓名:" + info.realName + "   学校:" + info.domainName;
    return ScreenHelpers::filled(kFooterFormat, {who, info.localAppVersion,
                                  fnd::Configuration::shared()->string("product.serviceEmail")});
}

std::optional<ui::IndexPath> SettingViewController::willSelectRow(ui::TableView&, ui::IndexPath path)
{
    // The two switch rows cannot be selected.
    if (path.row == 0 && (path.section == 1 || path.section == 2)) return std::nullopt;
    return path;
}

void SettingViewController::didSelectRow(ui::TableView& table, ui::IndexPath path)
{
    // Clears the highlight before the action runs, so the row is not still marked when the user
    // returns from a pushed screen.
    table.deselectRow(path, true);
    // Section 0 has a single row, so the row number need not be tested.
    if (path.section == 0) {
        changePasswordAction();
    } else if (path == ui::IndexPath{1, 1}) {
        showTimePicker();
    } else if (path == ui::IndexPath{2, 1}) {
        clearCacheAction();
    } else if (path.section == 3) {
        // The order has to match the last section of kRows, because the row number is the index:
        // row 0 shares and row 4 logs out. A row added there without an action here makes `at`
        // throw.
        static const std::vector<void (SettingViewController::*)()> actions = {
            &SettingViewController::shareAction, &SettingViewController::aboutUsAction,
            &SettingViewController::helpAction, &SettingViewController::disclaimerAction,
            &SettingViewController::logoutAction};
        (this->*actions.at(static_cast<std::size_t>(path.row)))();
    }
}

// ---- password change

void SettingViewController::changePasswordAction()
{
    const AppInfo& info = appInfo();
    // Guests are turned away before the cover goes up or a request is sent.
    if (info.isGuest()) {
        ScreenHelpers::showAlert("提示", "您是游客身份，暂不能使用该功能", "确定");
        return;
    }
    // The same coverView_ is handed to AccountSupport::loaded when the lookup succeeds and when it
    // fails. Any new way out of this request has to do that too, or the screen stays covered.
    AccountSupport::loading(*this, coverView_);
    auto student = std::make_shared<Student>();
    student->domainId = info.domainId;
    student->userName = info.userName;
    RequestManager::sharedRequestManager()->getParentsPhoneByAlias(student);
}

void SettingViewController::parentPhoneLookedUp(const RequestObject& result)
{
    // The status picks the next screen: "success" leads to AlertPwdViewController and "fail" to
    // BindMobileViewController. Any other text leaves `next` null, and the user stays here without
    // a message.
    const std::string status = AccountSupport::replyText(result, "status");
    std::shared_ptr<ui::ViewController> next;
    if (status == "success")
        next = std::make_shared<AlertPwdViewController>();
    else if (status == "fail")
        next = std::make_shared<BindMobileViewController>();
    if (next && navigationController()) navigationController()->pushViewController(next, true);
}

// ---- reminder and sound

void SettingViewController::showTimePicker()
{
    auto picker = MyPickView::make();
    // The wheels start at the stored time, so confirming without turning them keeps the reminder as it is.
    const std::string time = remindTime();
    // Splits the time at the colon: "07:30" has it at index 2, giving hour 7 and minute 30.
    // Without a colon, find returns npos, so the whole text is read as the hour and the minute is
    // 0.
    const std::size_t colon = time.find(':');
    const auto part = [&time](std::size_t from, std::size_t count) {
        return static_cast<int>(ReplyValue::integerOfText(time.substr(from, count)));
    };
    picker->picker().setTime(part(0, colon), colon == std::string::npos ? 0 : part(colon + 1, std::string::npos));
    picker->setDelegate(self());
    picker->showInView(view());
}

// Stores the time first, so a cell drawn later finds it through remindTime(). A cell already on
// screen is changed directly instead of being reloaded, and the null test covers the row not being
// shown. The notification is then registered for the new time.
void SettingViewController::didSelectValue(const std::string& time)
{
    appSetting().remindTime = time;
    if (auto* cell = tableView_->cellForRow({1, 1})) cell->detailTextLabel().setText(time);
    NotificationHelper::registerNotification(time, true);
}

void SettingViewController::remindSwitchAction(ui::Switch& sender)
{
    AppSetting& setting = appSetting();
    // The switch is read and the setting stored before the reload, since the reload asks
    // numberOfRows and cellForRow for the new state, and cellForRow replaces the switch with a new
    // one.
    setting.remindStudy = sender.isOn();
    tableView_->reloadSections({1}, ui::TableViewRowAnimation::Automatic);
    if (setting.remindStudy) {
        // Writes the default into the settings when none was chosen, so the stored time and the
        // registered notification are the same.
        if (setting.remindTime.empty()) setting.remindTime = NotificationHelper::kDefaultTime;
        NotificationHelper::registerNotification(setting.remindTime, true);
        return;
    }
    auto center = ui::Application::shared().localNotifications();
    // Cancels every local notification of the application, not just the reminder. Another kind of
    // local notification would be lost here as well.
    center->cancelAllLocalNotifications();
    center->setApplicationIconBadgeNumber(0);
}

// Changes the shared setting in place. No redraw is needed, because the switch already shows its
// new state.
void SettingViewController::switchAction(ui::Switch& sender) { appSetting().isEffectSoundOn = sender.isOn(); }

// ---- cache

std::string SettingViewController::cacheSizeText(std::int64_t bytes)
{
    // Divides by 1024 until the value is at most 1024 or the units run out: 1536 gives "1.5KB" and
    // 2097152 gives "2.0MB". Exactly 1024 is not divided and reads "1024.0B". Sizes beyond the
    // last unit stay in GB.
    double value = static_cast<double>(bytes);
    const char* unit = "B";
    for (const char* larger : {"KB", "MB", "GB"}) {
        if (value <= 1024) break;
        value /= 1024;
        unit = larger;
    }
    // Roomy enough for the largest input: the top of the 64-bit range comes out as
    // "8589934592.0GB", 14 characters.
    char text[64];
    std::snprintf(text, sizeof text, "%.1f%s", value, unit);
    return text;
}

std::string SettingViewController::cacheSize() const { return cacheSizeText(TwoMinutesInfo::cacheSize()); }

void SettingViewController::clearCacheAction()
{
    auto sheet = ui::ActionSheet::make("确定清除本地所有缓存数据？", "取消", "清除缓存", {});
    sheet->setDelegate(self());
    sheet->show();
}

void SettingViewController::actionSheetClickedButton(ui::ActionSheet& sheet, int index)
{
    // Cancelling also ends up here, so everything but the destructive button leaves the cache
    // alone.
    if (index != sheet.destructiveButtonIndex()) return;
    hud_ = ui::ProgressHUD::show(&view());
    hud_->setLabelText("正在清除缓存");
    hud_->minimumSize = {128, 128};
    std::weak_ptr<SettingViewController> weak = self();
    // The screen owns the HUD and the HUD owns this callback, so a strong pointer would keep both
    // alive. Dropping hud_ here also makes hud() return null once the HUD has gone.
    hud_->onHidden = [weak] {
        if (auto screen = weak.lock()) screen->hud_.reset();
    };
    // The order of the steps matters: the cache is cleared in the first, so the row reloaded in
    // the second measures what is left.
    hud_->runSteps({
        {[](ui::ProgressHUD&) { TwoMinutesInfo::clearCache(); }, 1.0},
        {[weak](ui::ProgressHUD& hud) {
             // Just the table update depends on the screen; the success mark goes onto the HUD
             // even if the screen has been closed meanwhile.
             auto screen = weak.lock();
             if (screen) screen->tableView_->reloadRows({{2, 1}});
             auto checkmark = std::make_shared<ui::ImageView>(ui::Rect{0, 0, 37, 37});
             checkmark->setImage(ui::Image::named("Checkmark"));
             hud.setCustomView(checkmark);
             hud.setMode(ui::ProgressHUD::Mode::CustomView);
             hud.setLabelText("清除成功");
         }, 1.0},
    });
}

// ---- share, about, help, disclaimer

void SettingViewController::shareAction()
{
    ShareSheet::present(fnd::Configuration::shared()->string("share.appKey"), kShareText, "icon.png");
}

void SettingViewController::aboutUsAction()
{
    ui::Application::shared().openURL(fnd::Configuration::shared()->string("servers.about"));
}

void SettingViewController::helpAction()
{
    auto popup = SettingAlertView::showMessage("帮助", kHelpText, "我要反馈", *this);
    std::weak_ptr<SettingViewController> weak = self();
    // Opens the feedback form, unless the screen is gone or no longer sits in a navigation
    // controller by the time the popup calls back.
    popup->clickBlock = [weak] {
        auto screen = weak.lock();
        if (screen && screen->navigationController())
            screen->navigationController()->pushViewController(std::make_shared<FeedbackViewController>(), true);
    };
}

// Passing the screen as the delegate is what lets alertWillPresent align this long text.
void SettingViewController::disclaimerAction() { ScreenHelpers::showAlert("免责申明", kDisclaimer, "确定", {}, 0, self()); }

void SettingViewController::alertWillPresent(ui::AlertView& alert)
{
    // The height stands in for wrapped text: a label taller than 40 is set to the left, and a
    // shorter one keeps its alignment. This applies to each alert that has this screen as its
    // delegate, the log-out question included.
    for (auto* label : {&alert.titleLabel(), &alert.messageLabel()})
        if (label->frame().size.height > 40) label->setTextAlignment(ui::TextAlignment::Left);
}

// ---- log-out

void SettingViewController::logoutAction()
{
    auto alert = ui::AlertView::make("提示", "是否确认退出当前账号？", "取消", {"确认"});
    // alertClickedButton serves more than one alert and recognises this one by its tag.
    alert->setTag(kLogoutAlertTag);
    alert->setDelegate(self());
    alert->show();
}

// Only a confirmed log-out signs off: the IM session ends, the notice lists empty, automatic login goes off and
// the stored password is removed; then the login screen stands alone, with no way back into this account.
void SettingViewController::logOut()
{
    auto& im = svc::ImClient::shared();
    // Read before the notice lists are cleared, so the decision to log off does not depend on what
    // that call does.
    const bool loggedIn = im.isLoggedIn();
    ScreenMakers::clearNoticeLists();
    // The empty callback ignores the outcome: the local log-out below goes ahead without waiting
    // for the IM service or needing it to succeed.
    if (loggedIn) im.logoff(true, [](std::optional<svc::ImError>) {});
    auto data = DataSource::sharedDataSource();
    data->appInfo()->autoLogin = false;
    data->appInfo()->passWord.clear();
    // Saved after both fields have changed, so the next start finds automatic login off and
    // SplashViewController::nextAction goes to the login screen.
    data->saveDataSource();
    if (navigationController()) AccountSupport::startOverAtLogin(*navigationController());
}

void SettingViewController::backAction()
{
    if (auto* navigation = navigationController()) AccountSupport::popTo<ui::SideMenuController>(*navigation);
}

// ---- binding a number by request 23

void SettingViewController::bindTelephoneAction()
{
    // While a binding is under way no second prompt opens. bindTelephone raises the flag; either
    // answer, or leaving the screen, lowers it.
    if (isRequestBindTelephone_) return;
    auto alert = TextFieldAlertView::make("绑定手机", "", self(), "绑定");
    alert->setTag(kBindTelephoneAlertTag);
    alert->show();
}

void SettingViewController::bindTelephone(const std::string& number)
{
    if (number.empty()) {
        ScreenHelpers::showAlert("温馨提示", "请输入正确的手机号码", "确定");
        return;
    }
    tableView_->reloadData();
    // Raised before the request goes out. Set afterwards, it would overwrite the reset made by an
    // answer delivered during the call and stay up.
    isRequestBindTelephone_ = true;
    RequestManager::sharedRequestManager()->bindTelephonenNumber(number);
}

void SettingViewController::alertClickedButton(ui::AlertView& alert, int index)
{
    // Index 1 is the button after cancel, "确认" in the log-out alert; other indexes close the alert
    // without any action.
    if (alert.tag() == kLogoutAlertTag && index == 1)
        logOut();
    else if (alert.tag() == kBindTelephoneAlertTag && index == 1)
        bindTelephone(alert.fieldText());
}

// ---- replies

void SettingViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject& userData)
{
    // Request types not named here are passed over, since the request manager is shared with other
    // screens.
    if (type == kRequestTypeGetParentsPhoneByAlias) {
        AccountSupport::loaded(coverView_);
        parentPhoneLookedUp(result);
    } else if (type == kRequestTypeBoundPhoneNum) {
        isRequestBindTelephone_ = false;
        tableView_->reloadData();
        // userData carries the number back for the message. If it holds no text, the message
        // appears with an empty number instead of dereferencing null.
        const std::string number = userData.text() ? *userData.text() : std::string();
        ScreenHelpers::showAlert("成功", "恭喜绑定手机 " + number + " 成功", "确定");
        DataSource::sharedDataSource()->saveDataSource();
    }
}

void SettingViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject& userData)
{
    if (type == kRequestTypeGetParentsPhoneByAlias) {
        // The cover has to come down on failure too, or it would go on blocking the screen behind
        // the alert.
        AccountSupport::loaded(coverView_);
        ScreenHelpers::showAlert("提示", "获取信息失败，请检查网络", "确定");
    } else if (type == kRequestTypeGetLastVersion) {
        ScreenHelpers::showAlert("", "没有取到最新的版本信息，请检查网络连接！", "确定");
    } else if (type == kRequestTypeBoundPhoneNum) {
        // Lowered on failure as well, so that the user can try another number.
        isRequestBindTelephone_ = false;
        tableView_->reloadData();
        const std::string number = userData.text() ? *userData.text() : std::string();
        ScreenHelpers::showAlert("失败", "绑定手机 " + number + " 失败", "确定");
    }
}
