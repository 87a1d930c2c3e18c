/*
 * Runs a four-field sign-up form from typing to stored account. loadView builds the title bar,
 * table and footer, viewDidLoad wires the delegates, and cellForRow creates each text field the
 * first time its section is asked for; from then on the fields themselves hold the input.
 * registerBtnClick reads them through valueOf, passes them to check, and either shows the first
 * refusal or sends the request. The reply comes back through the request manager's delegate calls,
 * for which the screen is registered only between viewWillAppear and viewWillDisappear. Success
 * goes to redirectToHome, which overwrites the shared account data before changing the page.
 */
#include "shell/RegisterViewController.h"

#include "core/AppInfo.h"
#include "core/CheckMoblieNo.h"
#include "core/DataSource.h"
#include "core/PictureTitleBar.h"
#include "core/QuickLoginParam.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestSchool.h"
#include "core/request/RequestType.h"
#include "platform/foundation/Configuration.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Keyboard.h"
#include "platform/ui/KitTypeSizes.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "platform/ui/Utf8.h"
#include "platform/ui/WeakAction.h"
#include "shell/AccountSupport.h"
#include "shell/SuccessViewController.h"
#include "shell/TableHeaderView.h"

namespace {

constexpr const char* kDomain = "parlora";

struct FieldSpec {
    const char* header;
    const char* placeholder;
    std::size_t limit;
    double offset; // where the form scrolls on a phone when the field is entered
};

// The position is the field's tag minus kPhoneTag and also its table section, so a new row must
// keep the tags, the section count and fields_ in step. The limits of the phone and password
// fields are enforced while typing; the user name's 8 is applied by textFieldDidChange with its
// own constant.
const std::array<FieldSpec, 4> kFields = {{
    {"手机号(重要)", "请输入正确的手机号码", 11, 0},
    {"用户名", "请输入用户名", 8, 80},
    {"设置密码", "6~16位数字、字母或符号", 16, 120},
    {"确认密码", "与上面输入保持一致", 16, 160},
}};

bool isSmallPhone() { return ui::Device::current().pixelSizeName() == "640×960"; }
// Maps 203 to 0 and 206 to 3. A tag below kPhoneTag turns into a huge index through the unsigned
// cast, which at() rejects with an exception but operator[] does not, so callers must pass a form
// tag or test it first as fieldWithTag does.
std::size_t indexOf(int tag) { return static_cast<std::size_t>(tag - RegisterViewController::kPhoneTag); }
std::size_t characters(const std::string& text) { return ui::utf8::length(text); }

// ASCII letters, digits and the CJK ideographs U+4E00 to U+9FA5, nothing else.
bool isPlainName(const std::string& name)
{
    // Decoding first lets the ranges be compared per code point; in UTF-8 bytes a single ideograph
    // takes three. An empty name counts as not plain.
    const std::u32string chars = ui::utf8::decode(name);
    if (chars.empty()) return false;
    for (char32_t c : chars) {
        const bool ascii = (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || (c >= U'0' && c <= U'9');
        if (!ascii && !(c >= 0x4E00 && c <= 0x9FA5)) return false;
    }
    return true;
}

std::string withoutQuestionMarks(std::string text)
{
    std::erase(text, '?');
    return text;
}

std::string firstCharacters(const std::string& text, std::size_t count)
{
    // Cuts between code points, so a multi-byte character is never split. A count beyond the end
    // returns the whole text, because substr clamps it.
    const std::u32string chars = ui::utf8::decode(text);
    return ui::utf8::encode(chars.substr(0, count));
}

std::string trimmed(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\n\r");
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t\n\r") - first + 1);
}

} // namespace

RegisterViewController::RegisterViewController() = default;
RegisterViewController::~RegisterViewController() = default;

std::shared_ptr<RegisterViewController> RegisterViewController::self()
{
    return std::static_pointer_cast<RegisterViewController>(shared_from_this());
}

// The comma operator calls view() first and then yields the member, because these pointers are
// filled in loadView and are null until it has run. The three accessors below do the same.
ui::TableView& RegisterViewController::tableView() { return view(), *tableView_; }
ui::Button& RegisterViewController::registerBtn() { return view(), *registerBtn_; }
PictureTitleBar& RegisterViewController::titleBar() { return view(), *titleBar_; }
ui::ActivityIndicatorView& RegisterViewController::activityIndicator() { return view(), *activityIndicator_; }

ui::TextField* RegisterViewController::fieldWithTag(int tag) const
{
    // The range test comes before indexOf so that any number may be passed; inside the range the
    // result is still null until cellForRow has made the field.
    if (tag < kPhoneTag || tag > kConfirmTag) return nullptr;
    return fields_[indexOf(tag)].get();
}

void RegisterViewController::loadView()
{
    const ui::Size screen = ui::Device::current().screenSize();
    // The screen's own title bar, "Title.png" with the back button "fanhui.png", and the form below it.
    const double top = ScreenHelpers::isTablet() ? 60 : 44;
    auto root = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, screen.height});
    root->setBackgroundColor(ui::Color::white(219 / 255.0));
    // The title bar is owned by this controller, so a strong pointer in its back action would form
    // a cycle and keep both alive.
    std::weak_ptr<RegisterViewController> weak = self();
    titleBar_ = std::make_shared<PictureTitleBar>(
        ui::Rect{0, 0, screen.width, top},
        PictureTitleBar::Style{"Title.png", "fanhui.png", ui::Font::boldSystem(ScreenHelpers::isTablet() ? 32 : 20)},
        [weak] {
            if (auto me = weak.lock()) me->backButtonClick();
        });
    titleBar_->titleLabel().setText("快速注册");
    root->addSubview(titleBar_);
    tableView_ = std::make_shared<ui::TableView>(ui::Rect{0, top, screen.width, screen.height - top});
    tableView_->setName("tableView");
    tableView_->setBackgroundColor(ui::Color::clear());
    const ui::Size button = ScreenHelpers::isTablet() ? ui::Size{480, 60} : ui::Size{280, 44};
    // On a phone the footer is 164 high: the button fills 20 to 64, the logo 94 to 134, and 30
    // points stay free below.
    auto footer = std::make_shared<ui::View>(ui::Rect{0, 0, screen.width, button.height + 120});
    registerBtn_ = std::make_shared<ui::Button>(
        ui::Rect{(screen.width - button.width) / 2, 20, button.width, button.height});
    registerBtn_->setName("registerBtn");
    registerBtn_->setTitle("注册");
    registerBtn_->setTitleColor(ui::Color::whiteColor());
    registerBtn_->setBackgroundColor(ui::Color::rgb(11, 85, 189));
    // On a tablet the 60-point button carries its title in the type of the kit's 60-point alert buttons.
    if (ScreenHelpers::isTablet()) registerBtn_->titleLabel().setFont(ui::KitTypeSizes::alertButton(true));
    auto logo = std::make_shared<ui::ImageView>(ui::Rect{(screen.width - 120) / 2, 20 + button.height + 30, 120, 40});
    logo->setImage(ui::Image::named("login_logo.png"));
    footer->addSubview(registerBtn_);
    footer->addSubview(logo);
    tableView_->setTableFooterView(footer);
    activityIndicator_ = std::make_shared<ui::ActivityIndicatorView>(ui::Rect{0, 0, 44, 44});
    activityIndicator_->color = ui::Color::whiteColor();
    activityIndicator_->setCenter({screen.width / 2, screen.height / 2});
    root->addSubview(tableView_);
    root->addSubview(activityIndicator_);
    setView(root);
}

void RegisterViewController::viewDidLoad()
{
    setTitle("快速注册");
    std::weak_ptr<RegisterViewController> weak = self();
    tableView_->setDataSource(self());
    tableView_->setDelegate(self());
    registerBtn_->addTarget(ui::weakAction(self(), &RegisterViewController::registerBtnClick), ui::TouchUpInside);
    auto tap = std::make_shared<ui::TapGestureRecognizer>([weak](ui::GestureRecognizer&) {
        if (auto screen = weak.lock()) screen->hideKeyboard();
    });
    tap->setDelegate(self());
    // Touches still reach the views under the recognizer, so a tap that hides the keyboard doesn't
    // swallow the table's own handling.
    tap->setCancelsTouchesInView(false);
    tableView_->addGestureRecognizer(tap);
}

void RegisterViewController::viewWillAppear(bool)
{
    bar_.appear(*this, false);
    RequestManager::sharedRequestManager()->addDelegate(self());
}

void RegisterViewController::viewWillDisappear(bool)
{
    bar_.disappear(*this);
    RequestManager::sharedRequestManager()->removeDelegate(self());
}

bool RegisterViewController::gestureShouldReceiveTouch(ui::GestureRecognizer&, const ui::Touch& touch)
{
    // Taps on text fields and buttons are left to those controls, so moving from field to field
    // doesn't first run hideKeyboard. A touch with no view casts to null and is accepted.
    return !dynamic_cast<ui::Control*>(touch.view);
}

// ---- rows

std::shared_ptr<ui::TextField> RegisterViewController::makeField(int tag)
{
    const double height = heightForRow(*tableView_, {}).value_or(44);
    auto field = std::make_shared<ui::TextField>(ui::Rect{15, 0, tableView_->bounds().size.width - 30, height});
    field->setTag(tag);
    field->placeholder = kFields.at(indexOf(tag)).placeholder;
    field->clearButtonMode = ui::TextFieldViewMode::WhileEditing;
    field->font = ui::Font::system(ScreenHelpers::isTablet() ? 24 : 17);
    field->setBackgroundColor(ui::Color::clear());
    field->returnKeyType = tag == kConfirmTag ? ui::ReturnKeyType::Done : ui::ReturnKeyType::Next;
    field->secureTextEntry = tag == kPasswordTag || tag == kConfirmTag;
    if (tag == kPhoneTag) field->keyboardType = ui::KeyboardType::PhonePad;
    field->setDelegate(self());
    if (tag == kUserNameTag) {
        std::weak_ptr<RegisterViewController> weak = self();
        // Only the user name needs this, since its limit is applied after each change. The handler
        // is attached to nothing but a text field, which makes the static_cast valid, and it holds
        // the screen weakly because the screen owns the field.
        field->addTarget([weak](ui::Control& sender) {
            if (auto screen = weak.lock()) screen->textFieldDidChange(static_cast<ui::TextField&>(sender));
        }, ui::EditingChanged);
    }
    return field;
}

std::shared_ptr<ui::TableViewCell> RegisterViewController::cellForRow(ui::TableView&, ui::IndexPath path)
{
    auto cell = std::make_shared<ui::TableViewCell>();
    cell->setBackgroundColor(ui::Color::whiteColor());
    cell->selectionStyle = ui::TableViewCellSelectionStyle::None;
    // A reference into the array, so the field made on the next line is kept for later calls. Tags
    // follow the section: section 2 gives 205, the password.
    auto& field = fields_.at(static_cast<std::size_t>(path.section));
    if (!field) field = makeField(kPhoneTag + path.section);
    // The field may still sit in the cell of an earlier call. Moving it to the new cell keeps its
    // text, which a fresh field would lose.
    field->removeFromSuperview();
    cell->contentView().addSubview(field);
    return cell;
}

std::optional<double> RegisterViewController::heightForRow(ui::TableView&, ui::IndexPath)
{
    return ScreenHelpers::isTablet() ? 60 : isSmallPhone() ? 40 : 44;
}

std::optional<double> RegisterViewController::heightForHeader(ui::TableView&, int)
{
    return ScreenHelpers::isTablet() ? 40 : isSmallPhone() ? 25 : 36;
}

std::shared_ptr<ui::View> RegisterViewController::viewForHeader(ui::TableView&, int section)
{
    auto header = std::make_shared<TableHeaderView>();
    header->section = static_cast<unsigned>(section);
    header->tableView = tableView_;
    header->setTitle(kFields.at(static_cast<std::size_t>(section)).header);
    return header;
}

// ---- entering and typing

std::string RegisterViewController::valueOf(int tag) const
{
    // A row the table hasn't asked for yet has no field and reads as empty, so check reports it
    // like an unfilled one.
    const auto& field = fields_[indexOf(tag)];
    return field ? field->text() : std::string();
}

// On a phone the form makes room above the rising keyboard; a keyboard that covers nothing (a desktop's)
// leaves the form where it is, the phone field in sight.
void RegisterViewController::scrollTableView(double offset)
{
    if (ScreenHelpers::isTablet() || ui::Keyboard::shared().height() <= 0) return;
    tableView_->setContentOffset({0, offset}, true);
}

void RegisterViewController::hideKeyboard()
{
    scrollTableView(0);
    ui::Keyboard::endEditing(view(), false);
}

bool RegisterViewController::textFieldShouldBeginEditing(ui::TextField& field)
{
    // Each field looks only at the one before it when entered, and the outcome decides between a
    // popup and a scroll; editing starts either way. On entering the confirmation, a password of 5
    // characters brings the popup and one of 6 passes.
    const int tag = field.tag();
    const double offset = kFields.at(indexOf(tag)).offset;
    if (tag == kUserNameTag && !CheckMoblieNo::checkPhoneNumInput(valueOf(kPhoneTag)))
        popup("请输入有效的手机号", kUserNameTag);
    else if (tag == kPasswordTag && trimmed(valueOf(kUserNameTag)).empty())
        popup("用户名不能为空", kPasswordTag);
    else if (tag == kConfirmTag && characters(valueOf(kPasswordTag)) <= 5)
        popup("密码长度必须为6~16个字符", kConfirmTag);
    else
        scrollTableView(offset);
    return true;
}

bool RegisterViewController::textFieldShouldChangeCharacters(ui::TextField& field, ui::TextRange range,
                                                             const std::string& text)
{
    // A paste with a single non-digit is refused whole. Deletion passes, since its replacement
    // text is empty and the search finds nothing.
    if (field.tag() == kPhoneTag && text.find_first_not_of("0123456789") != std::string::npos) return false;
    // The user name's length is kept by the cut after each change, which waits for a composition to end.
    if (field.tag() == kUserNameTag) return true;
    const std::size_t limit = kFields.at(indexOf(field.tag())).limit;
    // Measures the text as it would be after the edit, in UTF-16 units. With 11 digits in the
    // phone field, replacing one digit stays at 11 and is allowed, while inserting one gives 12
    // and is refused.
    return ui::utf16::length(ui::utf16::replace(field.text(), range, text)) <= limit;
}

// The user name is cut to 8 characters without "?", except while an input method still composes.
void RegisterViewController::textFieldDidChange(ui::TextField& field)
{
    const std::string text = withoutQuestionMarks(field.text());
    const std::size_t length = characters(text);
    if (ui::Keyboard::shared().inputModePrimaryLanguage() == "en-US") {
        if (length >= 9) field.setText(firstCharacters(text, 8));
    } else if (!field.markedTextRange() && length > 8) {
        // Marked text is a composition still in progress, such as pinyin letters; cutting it at 8
        // would break the input before it becomes characters.
        field.setText(firstCharacters(text, 8));
    }
}

bool RegisterViewController::textFieldShouldReturn(ui::TextField& field)
{
    const int tag = field.tag();
    auto focus = [this](int target) {
        if (auto* next = fieldWithTag(target)) next->becomeFirstResponder();
    };
    const bool shortPassword = characters(valueOf(kPasswordTag)) <= 5;
    // The phone field has no branch here, so return leaves the focus where it is.
    if (tag == kUserNameTag) {
        focus(kPasswordTag);
    } else if (tag == kPasswordTag) {
        if (shortPassword)
            ScreenHelpers::showAlert("提示", "密码长度必须为6~16个字符", "确定");
        else
            focus(kConfirmTag);
    } else if (tag == kConfirmTag) {
        if (shortPassword) {
            ScreenHelpers::showAlert("提示", "密码长度必须为6~16个字符", "确定");
            focus(kPasswordTag);
        } else if (valueOf(kPasswordTag) == valueOf(kConfirmTag)) {
            hideKeyboard();
        } else {
            ScreenHelpers::showAlert("两次输入的密码不一致", "请重新输入密码", "确定", {}, kConfirmTag);
        }
    }
    return true;
}

// ---- popups

void RegisterViewController::popup(const std::string& message, int tag)
{
    // The alert carries the field's tag, so one close handler serves every popup, and a screen
    // released before the alert closes is simply skipped.
    std::weak_ptr<RegisterViewController> weak = self();
    ui::AlertView::showTimed(message, kPopupSeconds, tag, [weak](ui::AlertView& alert) {
        if (auto screen = weak.lock()) screen->popupClosed(alert.tag());
    });
}

// Back to the named field, emptied.
void RegisterViewController::popupClosed(int tag)
{
    ui::TextField* field = fieldWithTag(tag);
    if (!field) {
        hideKeyboard();
        return;
    }
    scrollTableView(kFields.at(indexOf(tag)).offset);
    field->setText({});
    field->becomeFirstResponder();
}

// ---- submit

std::optional<RegisterViewController::Refusal> RegisterViewController::check(const std::string& phone,
                                                                            const std::string& userName,
                                                                            const std::string& password,
                                                                            const std::string& confirm)
{
    const std::size_t nameLength = characters(userName);
    const std::size_t passwordLength = characters(password);
    // The order is the rule: the first true row wins. Every condition is worked out before the
    // loop starts, even after an earlier failure, so each must cope with any input; that is why
    // the quote row uses value_or instead of dereferencing. With a valid phone, name "abc",
    // password "12345" and an empty confirmation, the length row answers and the confirmation
    // isn't mentioned.
    const std::pair<bool, Refusal> checks[] = {
        {phone.empty() && password.empty(), {"请完善注册信息。", kPhoneTag}},
        {!CheckMoblieNo::checkPhoneNumInput(phone), {"请输入正确的手机号", kPhoneTag}},
        {userName.empty() && password.empty() && confirm.empty(), {"请完善注册信息。", kUserNameTag}},
        {userName.empty(), {"用户名不能为空。", kUserNameTag}},
        {nameLength < 2 || nameLength > 8, {"用户名长度为2-8个字符。", kUserNameTag}},
        {!isPlainName(userName), {"用户名不能有特殊字符。", kUserNameTag}},
        {password.empty(), {"密码不能为空。", kPasswordTag}},
        {passwordLength < 6 || passwordLength > 16, {"密码长度必须为6~16个字符。", kPasswordTag}},
        {AccountSupport::quoteRefusal(password).has_value(), {AccountSupport::quoteRefusal(password).value_or(""), kPasswordTag}},
        {confirm.empty(), {"确认密码不能为空。", kConfirmTag}},
        {password != confirm, {"密码不一致。", kConfirmTag}},
    };
    for (const auto& [failed, refusal] : checks)
        if (failed) return refusal;
    return std::nullopt;
}

void RegisterViewController::registerBtnClick()
{
    ui::Keyboard::endEditing(view(), true);
    const std::string phone = valueOf(kPhoneTag), userName = valueOf(kUserNameTag);
    const std::string password = valueOf(kPasswordTag), confirm = valueOf(kConfirmTag);
    if (auto refusal = check(phone, userName, password, confirm)) {
        popup(refusal->message, refusal->tag);
        return;
    }
    hideKeyboard();
    activityIndicator_->startAnimating();
    const QuickLoginParam param{kDomain, userName, password, phone};
    const RequestSchool school{fnd::Configuration::shared()->string("servers.secondSchool"), kDomain};
    RequestManager::sharedRequestManager()->getQuickRegister(param, school);
    // Keeps a second tap from sending the registration again while the first is pending. The
    // outcomes "0" and "-1" and a failed request enable it again; after success the page is
    // replaced.
    registerBtn_->setEnabled(false);
}

void RegisterViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    // The manager is shared, so replies to other requests can arrive here as well and must not
    // stop this form's spinner.
    if (type != kRequestTypeQuickRegister) return;
    activityIndicator_->stopAnimating();
    const std::string outcome = AccountSupport::replyText(result, "result");
    if (outcome == "1") {
        redirectToHome(ReplyValue::integerOfText(AccountSupport::replyText(result, "studentId")));
    } else if (outcome == "0" || outcome == "-1") {
        ScreenHelpers::showAlert("注册失败", outcome == "0" ? " 用户已存在。" : "注册失败。", "确定");
        registerBtn_->setEnabled(true);
    }
}

void RegisterViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    registerBtn_->setEnabled(true);
    if (type != kRequestTypeQuickRegister) return;
    activityIndicator_->stopAnimating();
    ScreenHelpers::showAlert("注册失败", "请求超时，请检查网络连接是否正常", "确定");
}

// The new account replaces the previous one whole: its school, no parent phone, nothing else carried over.
void RegisterViewController::redirectToHome(std::int64_t studentId)
{
    // Bound by reference, so each assignment changes the shared account in place; a copy here
    // would lose the new login.
    AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    info.userId = studentId;
    info.userName = valueOf(kUserNameTag);
    info.passWord = valueOf(kPasswordTag);
    info.domainId = kDomain;
    info.domainName = "Parlora";
    info.schoolUrl = fnd::Configuration::shared()->string("servers.secondSchool");
    info.parentsTelephone = "0";
    info.realName.clear();
    info.classId.clear();
    info.schoolType.clear();
    info.domainType.clear();
    auto page = std::make_shared<SuccessViewController>();
    page->name = info.userName;
    // Replacing the form instead of pushing over it means that going back from the success page
    // doesn't return to a filled-in form. Without a navigation controller the account is still
    // stored and the page is dropped.
    if (auto* navigation = navigationController()) navigation->replaceTopViewController(page, true);
}

void RegisterViewController::backButtonClick()
{
    hideKeyboard();
    if (auto* navigation = navigationController()) AccountSupport::popToLoginOrReplaceTop(*navigation);
}
