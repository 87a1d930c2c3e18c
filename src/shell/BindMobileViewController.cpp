/*
 * Binds a parent's number in two rounds with the server: the first asks for an SMS code, the
 * second sends the typed code back with the number. A successful first reply fills in the number,
 * code, token and sent flag, and the bind button stays off until that has happened. Each
 * appearance drops the code and the flag, so the first round has to be run again. A successful
 * binding stores the number in AppInfo and, once its alert is answered, opens the password change.
 */
#include "shell/BindMobileViewController.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "shell/AccountSupport.h"
#include "shell/AlertPwdViewController.h"

// One variable for all instances, handed to each screen's countdown_, so its value outlives any
// single screen.
std::int64_t BindMobileViewController::timeChange_ = 0;

BindMobileViewController::BindMobileViewController()
    : AccountFormScreen(ui::LayoutRegistry::variant("BindMobileViewController", "_iPad", "", "_i4"), "绑定家长手机",
                        {{"mobileTextField", "请输入家长手机号", false, 11}, {"verifyTextField", "请输入验证码"}},
                        {{Control::FieldKind, "mobileTextField"},
                         {Control::ButtonKind, "verifyBtn", "获取验证码", kVerifyTag},
                         {Control::LabelKind, "timeLabel"},
                         {Control::FieldKind, "verifyTextField"},
                         {Control::ButtonKind, "commitBtn", "绑定", kCommitTag}})
{
}

BindMobileViewController::~BindMobileViewController() = default;

// Works on the characters alone and converts nothing, so no length can overflow. " +12 " is cut to
// "+12", loses its sign and passes as "12"; "1 2" fails on the inner blank, and "+" fails because
// nothing is left after the sign. Only spaces are trimmed, so a tab makes the text fail.
bool BindMobileViewController::isPureInt(const std::string& text)
{
    const auto first = text.find_first_not_of(' ');
    // Empty or all-blank text ends here, which guarantees that number[0] below exists.
    if (first == std::string::npos) return false;
    const auto last = text.find_last_not_of(' ');
    std::string number = text.substr(first, last - first + 1);
    if (number[0] == '+' || number[0] == '-') number.erase(0, 1);
    return !number.empty() && number.find_first_not_of("0123456789") == std::string::npos;
}

void BindMobileViewController::viewDidLoad()
{
    AccountFormScreen::viewDidLoad();
    label("timeLabel").layer().cornerRadius = 5;
    label("timeLabel").setClipsToBounds(true);
    // Stays out of sight at first; codeArrived hands the label to the countdown.
    label("timeLabel").setHidden(true);
}

void BindMobileViewController::viewWillAppear(bool animated)
{
    AccountFormScreen::viewWillAppear(animated);
    // The number and token of an earlier round are left in place, but they cannot be used: without
    // codeSent_ the bind button stays off. btnEnabled therefore has to run after these two lines.
    verifyCode_.clear();
    codeSent_ = false;
    btnEnabled();
}

void BindMobileViewController::viewWillDisappear(bool animated)
{
    AccountFormScreen::viewWillDisappear(animated);
    // Pushing the password change makes this screen disappear too, so the marker is gone from then
    // on.
    comeFrom_.clear();
    // The countdown was given this screen's label and button, so it is ended when the screen
    // leaves.
    countdown_.end();
}

void BindMobileViewController::btnEnabled()
{
    const bool complete = ui::utf16::length(textOf("mobileTextField")) == 11;
    button("verifyBtn").setEnabled(complete);
    button("commitBtn").setEnabled(complete && !textOf("verifyTextField").empty() && codeSent_);
}

void BindMobileViewController::act(int tag)
{
    if (tag == kVerifyTag)
        askForCode();
    else if (tag == kCommitTag)
        bind();
    else if (tag == kBackTag)
        back();
}

void BindMobileViewController::askForCode()
{
    // The checks go from missing to incomplete to malformed, so the hint names the first thing to
    // put right: "12345" is incomplete with 5 characters, while "1234567890a" has the full 11 and
    // fails only as a number.
    const std::string phone = textOf("mobileTextField");
    if (phone.empty())
        AccountSupport::hint("请输入手机号");
    else if (ui::utf16::length(phone) <= 10)
        AccountSupport::hint("请输入完整的手机号");
    else if (!isPureInt(phone))
        AccountSupport::hint("请输入正确的手机号");
    else {
        loading();
        const AppInfo& account = *DataSource::sharedDataSource()->appInfo();
        RequestManager::sharedRequestManager()->sendSmsVerifyCode(phone, account.domainId, account.userName);
    }
}

void BindMobileViewController::bind()
{
    const std::string phone = textOf("mobileTextField");
    // mobileNumber_ was noted when the code arrived. If 12345678901 received it and the field now
    // reads 12345678902, the binding is refused before anything is sent.
    if (phone != mobileNumber_) {
        // An empty verifyCode_ means the reply carried no code; the comparison is then skipped and
        // the typed text goes out as it is.
        AccountSupport::hint("手机号与接收验证码的手机号应该保持一致");
    } else if (!verifyCode_.empty() && textOf("verifyTextField") != verifyCode_) {
        AccountSupport::hint("请输入正确的验证码");
    } else {
        loading();
        const AppInfo& account = *DataSource::sharedDataSource()->appInfo();
        RequestManager::sharedRequestManager()->bindParentsPhone(std::to_string(account.userId), phone,
                                                                 textOf("verifyTextField"), account.passWord, codeToken_);
    }
}

void BindMobileViewController::back()
{
    auto* navigation = navigationController();
    if (!navigation) return;
    if (comeFrom_ == "ex")
        AccountSupport::popTo<ui::SideMenuController>(*navigation);
    else
        navigation->popViewController(true);
}

void BindMobileViewController::codeArrived(const RequestObject& result)
{
    const std::string status = AccountSupport::replyText(result, "status");
    if (status == "success") {
        mobileNumber_ = textOf("mobileTextField");
        verifyCode_ = AccountSupport::replyText(result, "code");
        codeToken_ = AccountSupport::replyText(result, "token");
        // Has to be set before btnEnabled below, which reads it; otherwise the bind button would
        // stay off although a code had arrived.
        codeSent_ = true;
        countdown_.start(label("timeLabel"), button("verifyBtn"));
        btnEnabled();
    } else if (status == "fail") {
        // replyText gives text, so the code is compared as a string. This one gets a fixed wording
        // about the number, while other failures show the server's own message.
        if (AccountSupport::replyText(result, "errorCode") == "3")
            ScreenHelpers::showAlert("提示", "获取验证码失败，请检查输入的手机号是否正确", "确定");
        else
            AccountSupport::hint(AccountSupport::replyText(result, "errorMessage"));
    }
}

void BindMobileViewController::bound(const RequestObject& result)
{
    const std::string status = AccountSupport::replyText(result, "status");
    if (status == "success") {
        // Stored only after the server has confirmed, so a refused binding leaves the account's
        // old number in place.
        DataSource::sharedDataSource()->appInfo()->parentsTelephone = textOf("mobileTextField");
        ScreenHelpers::showAlert("提示", "绑定家长手机号成功", "确定", {}, kSuccessAlertTag,
                                 std::static_pointer_cast<BindMobileViewController>(shared_from_this()));
    } else if (status == "fail") {
        ScreenHelpers::showAlert("提示", AccountSupport::replyText(result, "errorMessage"), "确定");
    }
}

void BindMobileViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    if (type == kRequestTypeSendSmsVerifyCode)
        codeArrived(result);
    else if (type == kRequestTypeBindParentsPhone)
        bound(result);
    loaded();
}

void BindMobileViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeBindParentsPhone)
        ScreenHelpers::showAlert("提示", "绑定手机号失败，请检查网络", "确定");
    else if (type == kRequestTypeSendSmsVerifyCode)
        ScreenHelpers::showAlert("提示", "获取验证码失败，请检查网络", "确定");
    loaded();
}

void BindMobileViewController::alertClickedButton(ui::AlertView& alert, int)
{
    // The new screen goes on top of this one, but its own back looks for the settings or the main
    // container and so passes over this form.
    if (alert.tag() == kSuccessAlertTag && navigationController())
        navigationController()->pushViewController(std::make_shared<AlertPwdViewController>(), true);
}
