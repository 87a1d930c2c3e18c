/*
 * Runs the login screen, from choosing a school to entering the app. A level button opens a picker
 * through pick(), the confirmed row goes to the choose method of that level, and the request it
 * sends fills lists_ for the next level. tableViewType_ tells which level a picker belongs to, so
 * it must be set before pick(). login() and forgottenPassword() store their account and school in
 * userInfo_ and requestSchool_, which the reply handlers read. Replies arrive only while the
 * screen is registered with the request manager, between appearing and disappearing.
 */
#include "shell/LoginViewController.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/LoginTokens.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "core/Student.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "listening/AVAudioTool.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KitNotifications.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/ViewAnimator.h"
#include "platform/ui/WeakAction.h"
#include "shell/LoginAccount.h"
#include "shell/LoginChoice.h"
#include "shell/LoginDirectory.h"
#include "shell/LoginNameList.h"
#include "shell/LoginPickView.h"
#include "shell/MainContainerEntry.h"
#include "shell/MobileViewController.h"
#include "shell/RegisterViewController.h"

#include <algorithm>
#include <map>

namespace {

// A popup's tag decides in dimissAlert() what follows it: 0 to 3 open the picker of the missing
// level, 201 and 202 empty and focus a field, and the others just end editing.
constexpr int kPopupTagMissingCity = 0;
constexpr int kPopupTagMissingSchool = 1;
constexpr int kPopupTagMissingDistrict = 2;
constexpr int kPopupTagMissingProvince = 3;
constexpr int kPopupTagUserName = 201;
constexpr int kPopupTagPassword = 202;
constexpr int kPopupTagNoProvince = 38;
constexpr int kPopupTagNoCity = 39;
constexpr int kPopupTagNoDistrict = 37;
constexpr int kPopupTagNoService = 222;
constexpr int kPopupTagLookup = 233;

constexpr const char* kMissingSchool = "请选择学校信息。";
constexpr const char* kNoResetPhone = "该账号没有绑定家长手机，无法通过这种方式重置密码，请使用默认密码登录。";

// The four levels in the order of the directory chain, with their buttons' tags and views' names.
struct LevelInfo {
    LoginViewController::Level level;
    int tag;
    const char* buttonName;
    const char* placeholder;
};
// The array gives the order of the rows on the screen. Each entry names its level, because levels_
// is indexed by the enumerator and not by the position here.
constexpr LevelInfo kLevels[] = {
    {LoginViewController::kProvinceLevel, LoginViewController::kProvince, "provinceBtn", "请选择省份"},
    {LoginViewController::kCityLevel, LoginViewController::kCity, "cityBtn", "请选择城市"},
    {LoginViewController::kDistrictLevel, LoginViewController::kDistrict, "districtBtn", "请选择区县"},
    {LoginViewController::kSchoolLevel, LoginViewController::kSchool, "schoolBtn", "请选择学校"},
};

std::shared_ptr<ui::Button> makeButton(ui::Rect frame, const std::string& title, int tag, const std::string& name)
{
    auto button = std::make_shared<ui::Button>(frame, ui::Button::Type::System);
    button->setTitle(title);
    button->setTag(tag);
    button->setName(name);
    return button;
}

// The screen's main action: a filled, rounded button with a bold white title.
void styleAsMainButton(ui::Button& button)
{
    button.setBackgroundColor(ui::Color::rgb(30, 136, 229));
    button.setTitleColor(ui::Color::whiteColor());
    button.setTitleColor(ui::Color::rgb(255, 255, 255, 0.6), ui::Highlighted);
    button.titleLabel().setFont(ui::Font::boldSystem(ui::KitTypeSizes::pick(18, 26)));
    button.layer().cornerRadius = 6;
}

std::shared_ptr<ui::TextField> makeField(ui::Rect frame, const std::string& placeholder, int tag, const std::string& name)
{
    auto field = std::make_shared<ui::TextField>(frame);
    field->placeholder = placeholder;
    field->setTag(tag);
    field->setName(name);
    return field;
}

} // namespace

LoginViewController::LoginViewController()
    : ui::ViewController(ui::LayoutRegistry::variant("LoginViewController", "_iPad", "_5", ""))
{
}

LoginViewController::~LoginViewController()
{
    for (const auto& token : observers_) fnd::NotificationCenter::defaultCenter().removeObserver(token);
}

std::shared_ptr<LoginViewController> LoginViewController::self()
{
    // shared_from_this() works only while a shared_ptr owns the screen, so this must not be called
    // from the constructor or the destructor.
    return std::static_pointer_cast<LoginViewController>(shared_from_this());
}

// The comma evaluates view() first, since the pointer read after it is filled by loadView(). The
// three accessors of this form depend on that order.
ui::Button& LoginViewController::levelButton(Level level) { return view(), *levels_[level].button; }
ui::Label& LoginViewController::levelLabel(Level level) { return view(), *levels_[level].label; }
int LoginViewController::levelIndex(Level level) const { return levels_[level].index; }
ui::TableView& LoginViewController::userNameTableView() { return view(), nameList_->table(); }
const std::optional<std::vector<std::string>>& LoginViewController::userNames() const
{
    // Before viewDidLoad() there is no name list. The static empty value gives the returned
    // reference something that outlives the call.
    static const std::optional<std::vector<std::string>> kNone;
    return nameList_ ? nameList_->names() : kNone;
}

// Views -----------------------------------------------------------------------------------

void LoginViewController::loadView()
{
    using ui::KitTypeSizes;
    const ui::Size screen = ui::Device::current().screenSize();
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::whiteColor());
    // A tablet shows the same centred form, wider, with taller rows in its larger type, the fields' text further in.
    const double width = std::min(screen.width - 40, KitTypeSizes::pick(480, 560));
    // A phone 320 points wide gives min(280, 480) = 280 for the width and 20 for the left edge. On
    // wide screens the cap applies and the form is centred.
    const double left = (screen.width - width) / 2, inset = KitTypeSizes::pick(5, 15);
    const double row = KitTypeSizes::pick(34, 50), field = KitTypeSizes::pick(40, 56), box = KitTypeSizes::pick(22, 32);
    const ui::Font buttonType = ui::Font::system(KitTypeSizes::pick(15, 22));
    const ui::Font labelType = ui::Font::system(KitTypeSizes::pick(17, 24));
    // The running position down the form: each block is placed at it and then moves it on. On a
    // phone the level rows start at 70, 110, 150 and 190, the fields at 240 and the check box at
    // 330.
    double top = ScreenHelpers::isTablet() ? 200 : 70;
    auto title = std::make_shared<ui::Label>(ui::Rect{left, top - KitTypeSizes::pick(50, 110), width, KitTypeSizes::pick(40, 80)});
    title->setText("Parlora");
    title->setFont(ScreenHelpers::isTablet() ? ui::Font::boldSystem(52) : labelType);
    title->setTextAlignment(ui::TextAlignment::Center);
    root->addSubview(title);
    auto target = [this](ui::Control& sender) { buttonAction(&sender); };
    for (const LevelInfo& info : kLevels) {
        LevelViews& level = levels_[info.level];
        level.button = makeButton({left, top, width, row}, "", info.tag, info.buttonName);
        level.button->setBackgroundColor(ui::Color::rgb(235, 242, 248));
        level.button->titleLabel().setFont(buttonType);
        level.button->addTarget(target, ui::TouchUpInside);
        level.label = std::make_shared<ui::Label>(ui::Rect{left, top, width, row});
        level.label->setText(info.placeholder);
        level.label->setFont(labelType);
        level.label->setTextColor(ui::Color::gray());
        level.label->setTextAlignment(ui::TextAlignment::Center);
        // The placeholder label lies on top of its button with the same frame. With interaction
        // off, taps reach the button below.
        level.label->setUserInteractionEnabled(false);
        root->addSubview(level.button);
        root->addSubview(level.label);
        top += row + KitTypeSizes::pick(6, 8);
    }
    top += KitTypeSizes::pick(10, 14);
    // One background spans both fields. viewDidLoad() also takes its left edge and width for the
    // list of remembered names.
    userBackgroudImg_ = std::make_shared<ui::ImageView>(ui::Rect{left, top, width, 2 * field});
    userBackgroudImg_->setBackgroundColor(ui::Color::rgb(245, 245, 245));
    root->addSubview(userBackgroudImg_);
    userField_ = makeField({left + inset, top, width - 2 * inset, field}, "用户名", 0, "userField");
    pwdField_ = makeField({left + inset, top + field, width - 2 * inset, field}, "密码", 1, "pwdField");
    pwdField_->secureTextEntry = true;
    for (ui::TextField* input : {userField_.get(), pwdField_.get()})
        input->font = labelType;
    root->addSubview(userField_);
    root->addSubview(pwdField_);
    top += 2 * field + 10;
    loginButton_ = makeButton({left, top, box, box}, "", kAutoLogin, "autoLoginBox");
    loginButton_->setBackgroundColor(ui::Color::rgb(225, 225, 225));
    loginButton_->addTarget(target, ui::TouchUpInside);
    root->addSubview(loginButton_);
    auto autoLabel = std::make_shared<ui::Label>(ui::Rect{left + box + 6, top, KitTypeSizes::pick(80, 110), box});
    autoLabel->setText("自动登录");
    autoLabel->setFont(labelType);
    autoLabel->setUserInteractionEnabled(false);
    root->addSubview(autoLabel);
    const double forgot = KitTypeSizes::pick(90, 130), main = top + box + KitTypeSizes::pick(13, 18);
    const double lower = main + field + 10, half = width / 2 - 5;
    // Each entry is a frame, a title that also serves as the view's name, and the tag by which
    // buttonAction() tells the buttons apart.
    const std::pair<ui::Rect, std::pair<const char*, int>> buttons[] = {
        {{left + width - forgot, top, forgot, box}, {"忘记密码?", kForgotPassword}},
        {{left, main, width, field}, {"登录", kLogin}},
        {{left, lower, half, KitTypeSizes::pick(36, 50)}, {"注册", kRegister}},
    };
    for (const auto& [frame, look] : buttons) {
        auto button = makeButton(frame, look.first, look.second, look.first);
        button->titleLabel().setFont(buttonType);
        button->addTarget(target, ui::TouchUpInside);
        if (look.second == kLogin) styleAsMainButton(*button);
        root->addSubview(button);
    }
    // Guest login has its own action, so its tag of 0 plays no part in buttonAction().
    auto guest = makeButton({left + width / 2 + 5, lower, half, KitTypeSizes::pick(36, 50)}, "游客登录", 0, "touristLogin");
    guest->titleLabel().setFont(buttonType);
    guest->addTarget([this](ui::Control&) { touristLogin(); }, ui::TouchUpInside);
    root->addSubview(guest);
    setView(root);
}

void LoginViewController::viewDidLoad()
{
    userField_->setDelegate(self());
    pwdField_->setDelegate(self());
    auto& center = fnd::NotificationCenter::defaultCenter();
    std::weak_ptr<LoginViewController> weak = self();
    auto on = [&](const char* name, void (LoginViewController::*handler)()) {
        // The tokens are collected because the destructor needs them to take the observers off
        // again.
        observers_.push_back(center.addObserver(name, nullptr, ui::weakAction(self(), handler)));
    };
    on(ui::notifications::kKeyboardDidShow, &LoginViewController::keyboardShown);
    on(ui::notifications::kKeyboardWillHide, &LoginViewController::keyboardHidden);
    // Once a text changes, the remembered names are put away; they are offered again when editing
    // of the user name begins.
    on(ui::notifications::kTextFieldTextDidChange, &LoginViewController::hideRememberedNames);
    refreshCheckBox();
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) {
            screen->hideRememberedNames();
            ui::Keyboard::endEditing(screen->view(), true);
        }
    });
    // Taps on the controls and on the remembered-name rows reach them as they are.
    tap->setCancelsTouchesInView(false);
    view().addGestureRecognizer(tap);
    // Needs the user field made by loadView(). The names are loaded before install() so that the
    // table's first height already counts them.
    nameList_ = std::make_shared<LoginNameList>(userField_);
    nameList_->load(DataSource::sharedDataSource()->appInfo()->domainId);
    const ui::Rect background = userBackgroudImg_->frame();
    LoginNameList::install(nameList_, view(), background.origin.x, background.size.width);
}

void LoginViewController::viewWillAppear(bool)
{
    // The login screen shows without the bar, whatever screen it follows or returns from.
    if (auto* navigation = navigationController()) navigation->setNavigationBarHidden(true);
    // Paired with the removal in viewWillDisappear(). While the screen is away, its handlers
    // receive no replies.
    RequestManager::sharedRequestManager()->addDelegate(self());
    // Runs at each appearance, so coming back from another screen also puts the last stored choice
    // in place of what was on the buttons.
    if (const auto choice = LoginChoice::stored())
        restoreChoice(*choice);
    else
        startEmpty();
    refreshCheckBox();
}

void LoginViewController::viewWillDisappear(bool)
{
    RequestManager::sharedRequestManager()->removeDelegate(self());
    // Neither name nor password stays in the fields while another screen is shown. restoreChoice()
    // fills them in again from the account data.
    userField_->setText("");
    pwdField_->setText("");
}

void LoginViewController::startEmpty()
{
    for (LevelViews& level : levels_) {
        level.label->setHidden(false);
        level.button->setTitle("");
        // -1 stands for "no row chosen"; levelMissing() and chosenSchool() test for a negative
        // index.
        level.index = -1;
    }
    userField_->setText("");
    pwdField_->setText("");
    lists_.clearNames();
}

void LoginViewController::restoreChoice(const LoginChoice& choice)
{
    for (std::size_t level = 0; level < LoginChoice::kLevels; ++level) {
        levels_[level].label->setHidden(true);
        levels_[level].button->setTitle(choice.titles[level]);
        // Title and index are restored together, because the checks before a login or a lookup
        // look at both.
        levels_[level].index = choice.indices[level];
    }
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    userField_->setText(info.userName);
    // The saved password is filled in only with automatic login switched on; otherwise it has to
    // be typed.
    pwdField_->setText(info.autoLogin ? info.passWord : "");
    // The stored indices refer to rows of these lists. Without them chooseDistrict() would find no
    // city and chosenSchool() no server.
    lists_.restore(*DataSource::sharedDataSource());
}

void LoginViewController::refreshCheckBox()
{
    const bool on = DataSource::sharedDataSource()->appInfo()->autoLogin;
    // An empty optional takes the check mark away again.
    loginButton_->setImage(on ? std::optional(ui::Image::named(kCheckedImage)) : std::nullopt);
}

// Small view helpers -----------------------------------------------------------------------

std::string LoginViewController::title(Level level) const { return levels_[level].button->title(ui::Normal); }

// Decided by the title on the province button and not by the index, so whatever blanks or sets
// that title also changes the answer.
bool LoginViewController::isPseudoProvince() const { return title(kProvinceLevel) == LoginDirectory::kPseudoProvince; }

void LoginViewController::setLevelTitle(Level level, const std::string& text) { levels_[level].button->setTitle(text); }

void LoginViewController::showPlaceholder(Level level, bool shown) { levels_[level].label->setHidden(!shown); }

void LoginViewController::setLevelButtonsEnabled(bool enabled)
{
    for (LevelViews& level : levels_) level.button->setEnabled(enabled);
}

void LoginViewController::hideRememberedNames()
{
    if (nameList_) nameList_->hide();
}

void LoginViewController::resignFirstResponderAction()
{
    userField_->resignFirstResponder();
    pwdField_->resignFirstResponder();
}

void LoginViewController::reinstallViews()
{
    for (LevelViews& level : levels_) level.button->setTitle("");
    userField_->setText("");
    pwdField_->setText("");
    // The picker state goes back to the first level along with the blank titles.
    tableViewType_ = kProvinceLevel;
    ui::Keyboard::endEditing(view(), true);
}

// Buttons ----------------------------------------------------------------------------------

void LoginViewController::buttonAction(ui::View* sender)
{
    // Done before the tag is looked at, so each tap closes the password entry and the name list. A
    // null sender asks for just that.
    pwdField_->resignFirstResponder();
    hideRememberedNames();
    if (!sender) return;
    switch (sender->tag()) {
    case kRegister:
        // The form is emptied before the register screen covers it.
        reinstallViews();
        if (auto* navigation = navigationController())
            navigation->pushViewController(std::make_shared<RegisterViewController>(), true);
        break;
    case kLogin: login(); break;
    case kProvince: openProvince(); break;
    case kCity: openCity(); break;
    case kSchool: openSchool(); break;
    case kAutoLogin: toggleAutoLogin(); break;
    case kDistrict: openDistrict(); break;
    case kForgotPassword: forgottenPassword(); break;
    default: break;
    }
}

void LoginViewController::toggleAutoLogin()
{
    AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    // Changes the shared account data directly; the box is then redrawn from there, so the two
    // cannot disagree.
    info.autoLogin = !info.autoLogin;
    refreshCheckBox();
}

// Directory picker -------------------------------------------------------------------------

void LoginViewController::openProvince()
{
    tableViewType_ = kProvinceLevel;
    pick();
    levels_[kProvinceLevel].button->setEnabled(false);
    userField_->resignFirstResponder();
    // Below 1 means no province yet (-1) or the pseudo-province (0), and the lower levels stay as
    // they are. From row 1 on, city, district and school depended on the old province and are
    // emptied as soon as the picker opens.
    if (levels_[kProvinceLevel].index < 1) return;
    for (Level level : {kCityLevel, kDistrictLevel, kSchoolLevel}) {
        showPlaceholder(level, true);
        setLevelTitle(level, "");
        levels_[level].index = -1;
    }
    lists_.clearSchoolNames();
}

void LoginViewController::openCity()
{
    if (isPseudoProvince()) {
        // The pseudo-province has a fixed city, so there is nothing to pick. The button is enabled
        // again when a picker is next confirmed.
        levels_[kCityLevel].button->setEnabled(false);
        return;
    }
    openLevel(kCityLevel);
}

void LoginViewController::openDistrict()
{
    if (isPseudoProvince()) {
        // The district is fixed in the same way as the city in openCity().
        levels_[kDistrictLevel].button->setEnabled(false);
        return;
    }
    openLevel(kDistrictLevel);
}

void LoginViewController::openSchool()
{
    // No special case here: under the pseudo-province the user still picks the school, and pick()
    // supplies the fixed list.
    openLevel(kSchoolLevel);
}

void LoginViewController::openLevel(Level level)
{
    struct Missing {
        Level level;
        const char* message;
        int tag;
    };
    // The directory's levels in the order they are chosen, each with what its absence says.
    static const Missing kBefore[] = {{kProvinceLevel, "请选择省份。", kPopupTagNoProvince},
                                      {kCityLevel, "请选择城市。", kPopupTagNoCity},
                                      {kDistrictLevel, "请选择区县。", kPopupTagNoDistrict}};
    tableViewType_ = level;
    // Looks only at the levels before the wanted one. For the school all three entries are
    // checked; for the city the loop stops after the province. With a province but no city,
    // opening the school reports the city. The pseudo-province passes because chooseProvince()
    // gives its name to city and district too.
    for (const Missing& missing : kBefore) {
        if (missing.level == level) break;
        if (title(missing.level).empty()) {
            arlertWithPopupMessage(missing.message, missing.tag);
            // Records the level that is really due. The tags used here do not open a picker after
            // the popup, so the user taps that level's button.
            tableViewType_ = missing.level;
            return;
        }
    }
    pick();
    userField_->resignFirstResponder();
    levels_[level].button->setEnabled(false);
}

void LoginViewController::pick()
{
    // A copy, because the list is moved into the picker while the directory tables and lists_ must
    // keep theirs.
    std::vector<std::string> list;
    switch (tableViewType_) {
    case kProvinceLevel: list = LoginDirectory::provinces(); break;
    case kCityLevel: list = lists_.cities(); break;
    case kDistrictLevel: list = lists_.districts(); break;
    case kSchoolLevel:
        if (isPseudoProvince()) {
            list = LoginDirectory::schools();
            // City and district got titles but no row numbers from chooseProvince(). Setting all
            // three to 0 lets the stricter check in forgottenPassword() accept them.
            for (Level level : {kProvinceLevel, kCityLevel, kDistrictLevel}) levels_[level].index = 0;
        } else {
            list = lists_.schools();
        }
        // Only an empty school list is announced. Empty cities or districts go straight to the
        // reset below.
        if (list.empty()) arlertWithPopupMessage("该地区暂无服务。", kPopupTagNoService);
        break;
    default: return;
    }
    if (list.empty()) {
        // A level without rows is a dead end, so the user starts again at the province.
        resetLevels();
        return;
    }
    // While the wheel is up, no other level may be opened: that would change tableViewType_, and
    // the confirmed row would go to the wrong level.
    setLevelButtonsEnabled(false);
    // true places the bottom of the sheet on the bottom of the screen.
    pickView_ = std::make_shared<LoginPickView>(std::move(list), true);
    pickView_->setDelegate(self());
    pickView_->showWithPickView();
}

void LoginViewController::resetLevels()
{
    for (LevelViews& level : levels_) {
        level.button->setTitle("");
        // The placeholders come back because the titles that covered them are gone.
        level.label->setHidden(false);
    }
    lists_.clearNames();
}

void LoginViewController::toobarDonBtnHaveClick(LoginPickView&, const std::optional<Choice>& resultString)
{
    // Row 0 covers a confirmation without turning the wheel, when its first row is the one on
    // show.
    int row = 0;
    if (resultString) {
        const auto line = resultString->find("line");
        row = line == resultString->end() ? 0 : static_cast<int>(ReplyValue::integerOfText(line->second));
    }
    // Drops this screen's reference while the sheet is still running its own callback;
    // LoginPickView::doneClick() holds another until it returns.
    pickView_.reset();
    switch (tableViewType_) {
    case kProvinceLevel: chooseProvince(row); break;
    case kCityLevel: chooseCity(row); break;
    case kDistrictLevel: chooseDistrict(row); break;
    case kSchoolLevel: chooseSchool(row); break;
    default: break;
    }
    // Undoes the lock set by pick(), and also enables level buttons that were switched off one by
    // one.
    setLevelButtonsEnabled(true);
    // Confirming any level empties the name and the password, since the account typed before went
    // with the earlier choice.
    userField_->setText("");
    pwdField_->setText("");
}

void LoginViewController::chooseProvince(int row)
{
    const auto& names = LoginDirectory::provinces();
    if (row < 0 || row >= static_cast<int>(names.size())) return;
    const std::string& name = names[static_cast<std::size_t>(row)];
    if (name == LoginDirectory::kPseudoProvince) {
        // City and district take the pseudo-province's own name, so they count as chosen and no
        // request is sent. Only the school is left to pick.
        setLevelTitle(kCityLevel, name);
        setLevelTitle(kDistrictLevel, name);
        setLevelTitle(kSchoolLevel, "");
        // Offers the names remembered under the last fixed code, "parlora", until chooseSchool()
        // loads those of the school actually picked.
        nameList_->load(LoginDirectory::schoolSimp().back());
        showPlaceholder(kCityLevel, false);
        showPlaceholder(kDistrictLevel, false);
        showPlaceholder(kSchoolLevel, true);
    } else {
        showProgress();
        // The code table runs parallel to the names: row 1 asks for the cities of "66". The reply
        // comes to requestTypeDidFinish(), which stores the list and hides the progress display.
        RequestManager::sharedRequestManager()->getCity(LoginDirectory::provinceSimp()[static_cast<std::size_t>(row)]);
        for (Level level : {kCityLevel, kDistrictLevel, kSchoolLevel}) {
            setLevelTitle(level, "");
            showPlaceholder(level, true);
        }
    }
    levels_[kProvinceLevel].index = row;
    setLevelTitle(kProvinceLevel, name);
    showPlaceholder(kProvinceLevel, false);
}

void LoginViewController::chooseCity(int row)
{
    const Student* city = lists_.city(row);
    // A row without a record changes nothing: title, index and lower levels stay as they were.
    if (!city) return;
    showProgress();
    RequestManager::sharedRequestManager()->getDistrict(city->cityId);
    // Kept because chooseDistrict() needs this row to find the city's id again.
    levels_[kCityLevel].index = row;
    showPlaceholder(kCityLevel, false);
    setLevelTitle(kCityLevel, city->cityName);
    // District and school belonged to the former city, so they go back to their placeholders.
    for (Level level : {kDistrictLevel, kSchoolLevel}) {
        setLevelTitle(level, "");
        showPlaceholder(level, true);
    }
}

void LoginViewController::chooseDistrict(int row)
{
    const Student* city = lists_.city(levels_[kCityLevel].index);
    const nlohmann::json* found = lists_.district(row);
    // Both records are needed, because the school request takes the city's id as well as the
    // district's.
    if (!found || !city) return;
    const nlohmann::json& district = *found;
    showProgress();
    RequestManager::sharedRequestManager()->getSchool(city->cityId, ReplyValue::integer(district, "id"));
    levels_[kDistrictLevel].index = row;
    showPlaceholder(kDistrictLevel, false);
    setLevelTitle(kDistrictLevel, ReplyValue::text(district, "name"));
    setLevelTitle(kSchoolLevel, "");
    showPlaceholder(kSchoolLevel, true);
}

void LoginViewController::chooseSchool(int row)
{
    const bool pseudo = isPseudoProvince();
    const Student* school = pseudo ? nullptr : lists_.school(row);
    // The pseudo-province checks the row against the fixed table, any other province needs a
    // record. Past this line `school` is null only when `pseudo` is true, which the choices below
    // rely on.
    if (pseudo ? row < 0 || row >= static_cast<int>(LoginDirectory::schools().size()) : !school) return;
    const auto at = static_cast<std::size_t>(row);
    levels_[kSchoolLevel].index = row;
    showPlaceholder(kSchoolLevel, false);
    setLevelTitle(kSchoolLevel, pseudo ? LoginDirectory::schools()[at] : school->domainName);
    // Remembered names are kept by domain id, so the next edit of the user name offers those of
    // this school.
    nameList_->load(pseudo ? LoginDirectory::schoolSimp()[at] : school->domainId);
}

// Popups -----------------------------------------------------------------------------------

void LoginViewController::arlertWithPopupMessage(const std::string& message, int tag)
{
    std::weak_ptr<LoginViewController> weak = self();
    // The popup closes by its own timer, possibly after the screen is gone. The weak pointer then
    // makes the callback do nothing.
    ui::AlertView::showTimed(message, kPopupSeconds, tag, [weak](ui::AlertView& alert) {
        if (auto screen = weak.lock()) screen->dimissAlert(alert.tag());
    });
}

void LoginViewController::dimissAlert(int tag)
{
    switch (tag) {
    case kPopupTagMissingCity: pickAfterDelay(kCityLevel); break;
    case kPopupTagMissingSchool: pickAfterDelay(kSchoolLevel); break;
    case kPopupTagMissingDistrict: pickAfterDelay(kDistrictLevel); break;
    case kPopupTagMissingProvince: pickAfterDelay(kProvinceLevel); break;
    case kPopupTagUserName:
        // The rejected text is emptied and the field focused, so the user can type at once.
        userField_->setText("");
        userField_->becomeFirstResponder();
        break;
    case kPopupTagPassword:
        pwdField_->setText("");
        pwdField_->becomeFirstResponder();
        break;
    default: ui::Keyboard::endEditing(view(), true); break;
    }
}

void LoginViewController::pickAfterDelay(int level)
{
    // Set now, but read only when the delayed pick() runs. A level opened in the meantime would be
    // the one shown.
    tableViewType_ = level;
    std::weak_ptr<LoginViewController> weak = self();
    fnd::RunLoop::main()->postAfter(fnd::seconds(kPickerDelaySeconds), [weak] {
        // A screen that has left the display opens nothing.
        if (auto screen = weak.lock(); screen && screen->isVisible()) screen->pick();
    });
}

// Login ------------------------------------------------------------------------------------

bool LoginViewController::levelMissing(Level level, bool eitherEmpty) const
{
    const bool noTitle = title(level).empty();
    const bool noIndex = levels_[level].index < 0;
    // The strict form wants both title and row, the lenient one is content with either. An empty
    // title with index 0 is missing for forgottenPassword(), which passes true, but not for
    // login(), which passes false.
    return eitherEmpty ? (noTitle || noIndex) : (noTitle && noIndex);
}

std::optional<RequestSchool> LoginViewController::chosenSchool() const
{
    const int index = levels_[kSchoolLevel].index;
    // Guards the cast below: -1 as an unsigned number would be a huge index.
    if (index < 0) return std::nullopt;
    const auto at = static_cast<std::size_t>(index);
    if (isPseudoProvince()) {
        if (at >= LoginDirectory::schools().size()) return std::nullopt;
        // The two fixed tables share their order. Index 2 gives the code "parlorazxx" with the
        // second school server.
        return RequestSchool{LoginDirectory::schoolUrls()[at], LoginDirectory::schoolSimp()[at]};
    }
    // Finds nothing once the school names have been cleared, even if an index is still set; the
    // callers then ask for the school again.
    return lists_.schoolServer(at);
}

void LoginViewController::login()
{
    if (isPseudoProvince()) {
        // City and district are fixed here, so only the school can be missing.
        if (levelMissing(kSchoolLevel, false)) return arlertWithPopupMessage(kMissingSchool, kPopupTagMissingSchool);
    } else {
        const std::pair<Level, int> order[] = {{kProvinceLevel, kPopupTagMissingProvince},
                                               {kCityLevel, kPopupTagMissingCity},
                                               {kDistrictLevel, kPopupTagMissingDistrict},
                                               {kSchoolLevel, kPopupTagMissingSchool}};
        // The message is the same for each level, but the tag differs: the first missing level is
        // the one whose picker opens after the popup.
        for (const auto& [level, tag] : order)
            if (levelMissing(level, false)) return arlertWithPopupMessage(kMissingSchool, tag);
    }
    const std::string& name = userField_->text();
    const std::string& password = pwdField_->text();
    // Tested before the single cases, so two empty fields produce one message. The focus goes to
    // the user name.
    if (name.empty() && password.empty()) return arlertWithPopupMessage("请输入用户信息。", kPopupTagUserName);
    if (name.empty()) return arlertWithPopupMessage("请输入您的用户名。", kPopupTagUserName);
    if (password.empty()) return arlertWithPopupMessage("请输入您的密码。", kPopupTagPassword);
    // Length limits are checked before anything is sent, and the tag leads back to the field at
    // fault.
    if (auto told = LoginAccount::nameTooLong(name)) return arlertWithPopupMessage(*told, kPopupTagUserName);
    if (auto told = LoginAccount::passwordTooLong(password)) return arlertWithPopupMessage(*told, kPopupTagPassword);
    // Held in a member because loginReplied() needs the same school when the answer comes.
    requestSchool_ = chosenSchool();
    if (!requestSchool_) return arlertWithPopupMessage(kMissingSchool, kPopupTagMissingSchool);
    // A new object for each try. loginReplied() compares the pointer, so reusing the old one would
    // make a late answer look current.
    userInfo_ = std::make_shared<Student>();
    userInfo_->userName = name;
    userInfo_->passWord = password;
    userInfo_->domainId = requestSchool_->domainId;
    showProgress();
    RequestManager::sharedRequestManager()->getLogin(userInfo_, requestSchool_);
}

void LoginViewController::loginReplied(const std::shared_ptr<Student>& reply)
{
    // Accepts only the answer to the latest request. A second login or a password lookup has put
    // another object into userInfo_, and the older answer is dropped here.
    if (!reply || reply != userInfo_ || !requestSchool_) return;
    // Any code other than 0 is a refusal, and nothing of the account is installed.
    if (reply->loginCode != 0) return loginRefused(*reply);
    LoginAccount::install(*reply, *requestSchool_);
    // The device token is filed under school and user name together, so the same name at two
    // schools keeps two tokens.
    LoginTokens::keep(requestSchool_->domainId, userField_->text(), reply->deviceToken);
    saveChoice();
    auto data = DataSource::sharedDataSource();
    data->reLoginReSetListenExam();
    AVAudioTool::sharedAudio().restartPlayer(); // nothing of the previous account keeps playing
    if (auto* navigation = navigationController())
        MainContainerEntry::enter(EntryVariant::LoginReply, *navigation, this, userField_->text());
    else
        data->saveDataSource();
}

// A refused or failed login keeps the school chosen and, unless the school knows no such pupil, the name typed,
// as a successful one does: the next try starts from them.
void LoginViewController::loginRefused(const Student& reply)
{
    // The name is left out only for the code that says the school has no such user.
    rememberTry(reply.loginCode != kNoSuchUser);
    // Some codes may bring no message; the refusal then shows no alert.
    if (auto message = LoginAccount::refusal(reply)) ScreenHelpers::showAlert("登录失败", *message, "确定");
}

void LoginViewController::rememberTry(bool withName)
{
    // Comes before saveDataSource(), because it puts the directory lists into the shared data that
    // is then saved.
    saveChoice();
    auto data = DataSource::sharedDataSource();
    // A name is filed under its school, so without a school or with an emptied field there is
    // nothing to file.
    if (withName && requestSchool_ && !userField_->text().empty())
        data->saveUserName(userField_->text(), requestSchool_->domainId);
    data->saveDataSource();
}

void LoginViewController::saveChoice()
{
    LoginChoice choice;
    for (std::size_t level = 0; level < LoginChoice::kLevels; ++level) {
        // Uses the loop number as a level, just as restoreChoice() does when reading. Reordering
        // the Level enumerators would attach stored titles and rows to the wrong levels.
        choice.titles[level] = title(static_cast<Level>(level));
        choice.indices[level] = levels_[level].index;
    }
    choice.store();
    // The records are kept with the choice because the stored rows mean nothing without the lists
    // they index.
    lists_.keep(*DataSource::sharedDataSource());
}

// Forgotten password ---------------------------------------------------------------------------

void LoginViewController::forgottenPassword()
{
    // Stricter than login(): each level needs a title and a row. The lookup tag opens no picker
    // afterwards, so the user goes back to the level buttons.
    for (Level level : {kProvinceLevel, kCityLevel, kDistrictLevel, kSchoolLevel})
        if (levelMissing(level, true)) return arlertWithPopupMessage(kMissingSchool, kPopupTagLookup);
    if (userField_->text().empty()) return arlertWithPopupMessage("请输入您的用户名。", kPopupTagLookup);
    if (auto told = LoginAccount::nameTooLong(userField_->text())) return arlertWithPopupMessage(*told, kPopupTagUserName);
    requestSchool_ = chosenSchool();
    if (!requestSchool_) return arlertWithPopupMessage(kMissingSchool, kPopupTagLookup);
    // Replaces the object of any login still under way, whose answer loginReplied() will then
    // ignore.
    userInfo_ = std::make_shared<Student>();
    userInfo_->userName = userField_->text();
    userInfo_->domainId = requestSchool_->domainId;
    // Carried along for lookupReplied(), which hands name, domain and address on to the next
    // screen.
    userInfo_->schoolUrl = requestSchool_->baseUrl;
    showProgress();
    RequestManager::sharedRequestManager()->getParentsPhoneByAlias(userInfo_, requestSchool_);
}

void LoginViewController::lookupReplied(const nlohmann::json& reply)
{
    if (!userInfo_) return;
    const std::string status = ReplyValue::text(reply, "status");
    if (status == "fail") return lookupFailed(reply);
    // A status other than "success" or "fail" is passed over without a message.
    if (status != "success") return;
    auto sms = std::make_shared<MobileViewController>();
    sms->setUserName(userInfo_->userName);
    sms->setDomainId(userInfo_->domainId);
    sms->setSchoolUrl(userInfo_->schoolUrl);
    sms->setMobileString(ReplyValue::text(reply, "parentsPhone"));
    // Stored before leaving, so that viewWillAppear() can restore the school when the user comes
    // back.
    saveChoice();
    if (auto* navigation = navigationController()) navigation->pushViewController(sms, true);
}

void LoginViewController::lookupFailed(const nlohmann::json& reply)
{
    const std::string code = ReplyValue::text(reply, "errorCode");
    // Code "2" shows the text from the reply and "3" the fixed text about the missing phone. Other
    // codes show nothing.
    if (code == "2") ScreenHelpers::showAlert("提示", ReplyValue::text(reply, "errorMessage"), "确定");
    else if (code == "3") ScreenHelpers::showAlert("", kNoResetPhone, "确定");
}

// Guest --------------------------------------------------------------------------------------

void LoginViewController::touristLogin()
{
    reinstallViews();
    ScreenHelpers::showAlert("提示", "您还未登录，可以先试用一下", "确定");
    // The guest account is put in place before the main container is entered below.
    LoginAccount::installGuest(AppInfo::kGuestUserName);
    DataSource::sharedDataSource()->reLoginSetYES();
    if (auto* navigation = navigationController()) MainContainerEntry::enter(EntryVariant::Guest, *navigation, this);
}

// Replies --------------------------------------------------------------------------------------

void LoginViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    // Each case hides the progress display itself. A type not handled here leaves it alone, as the
    // answer belongs to something else.
    switch (type) {
    case kRequestTypeGetDomainsByDistrict:
    case kRequestTypeGetCities:
    case kRequestTypeGetDistrictByCity:
        hideProgress();
        // Only the three directory types get this far, which matters because apply() treats
        // anything but cities and districts as schools.
        lists_.apply(type, result);
        break;
    case kRequestTypeLogin:
        hideProgress();
        loginReplied(result.object<Student>());
        break;
    case kRequestTypeGetParentsPhoneByAlias:
        hideProgress();
        // A reply that is no JSON object ends the lookup with nothing more than the progress
        // display removed.
        if (const nlohmann::json* reply = result.json(); reply && reply->is_object()) lookupReplied(*reply);
        break;
    default: break;
    }
}

void LoginViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    constexpr const char* kList = "列表获取失败，请检查网络！";
    constexpr const char* kTimeout = "请求超时，请检查网络连接是否正常";
    static const std::map<int, std::pair<const char*, const char*>> alerts = {
        {kRequestTypeGetDomainsByDistrict, {"错误", kList}}, {kRequestTypeGetCities, {"错误", kList}},
        {kRequestTypeGetDistrictByCity, {"错误", kList}},    {kRequestTypeLogin, {"登录失败", kTimeout}},
        {kRequestTypeGetParentsPhoneByAlias, {"提示", kTimeout}}};
    const auto found = alerts.find(type);
    // Failures of types outside the table are not this screen's: no alert, and the progress
    // display stays.
    if (found == alerts.end()) return;
    hideProgress();
    // A login that failed on the way still keeps the school and the typed name, because nothing
    // said that the name is wrong.
    if (type == kRequestTypeLogin) rememberTry(true);
    ScreenHelpers::showAlert(found->second.first, found->second.second, "确定");
}

void LoginViewController::showProgress() { ui::ProgressHUD::show(&view()); }

void LoginViewController::hideProgress()
{
    // Each request puts up its own display, so several can be on the view when an answer comes;
    // all of them go, without animation.
    for (auto* hud : ui::ProgressHUD::visibleHUDs(&view())) hud->hide(false);
}

// Fields, remembered names, keyboard ---------------------------------------------------------------

void LoginViewController::textFieldDidBeginEditing(ui::TextField& field)
{
    // Both fields report here, but only the user name has remembered entries. Starting to edit it
    // also empties the password.
    if (&field != userField_.get()) return;
    pwdField_->setText("");
    nameList_->showForEditing();
}

void LoginViewController::keyboardShown()
{
    // The fields rise above a phone's keyboard; a desktop's, which covers nothing, leaves them in place.
    const double shift = std::max(kKeyboardShift, -ui::Keyboard::shared().height());
    // The position is set outright instead of being moved by an amount, so a repeated notification
    // does not push the view further. Because of the max above, it rises by no more than the
    // keyboard's height.
    ui::ViewAnimator::shared().animate(0.3, [this, shift] {
        ui::Rect frame = view().frame();
        frame.origin.y = shift;
        view().setFrame(frame);
    });
}

void LoginViewController::keyboardHidden()
{
    ui::ViewAnimator::shared().animate(0.3, [this] {
        ui::Rect frame = view().frame();
        // Returns to 0 whatever shift was used, so the keyboard's height need not be known here.
        frame.origin.y = 0;
        view().setFrame(frame);
    });
}
