/*
 * Sets a new password for an account that the caller names, which need not be the one stored on
 * the device. setAccount supplies that account, viewDidLoad shows it and submit sends it together
 * with the verification code and its token. A successful reply leads to the login screen by way of
 * an alert, and a dead code leads to deadCodeHandler_ in the same way. Other failures are only
 * reported, and the form stays open for another try.
 */
#include "shell/ChangePasswordViewController.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestSchool.h"
#include "core/request/RequestType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "shell/AccountSupport.h"

ChangePasswordViewController::ChangePasswordViewController()
    : AccountFormScreen(ui::LayoutRegistry::variant("ChangePasswordViewController", "_iPad", "", "_i4"), "重置密码",
                        {{"pwdTextField", "请输入新密码", true, 20}, {"againPwdTextField", "请再次输入新密码", true, 20}},
                        {{Control::LabelKind, "userNameLabel"},
                         {Control::LabelKind, "mobileLabel"},
                         {Control::FieldKind, "pwdTextField"},
                         {Control::ButtonKind, "showPwdBtn", "显示密码", kShowPasswordTag},
                         {Control::FieldKind, "againPwdTextField"},
                         {Control::ButtonKind, "commitBtn", "提交", kSubmitTag}})
{
}

// Call this before the view loads: viewDidLoad copies the name and phone into the labels once, so
// a later call would change what is sent but not what is shown.
void ChangePasswordViewController::setAccount(std::string userName, std::string domainId, std::string schoolUrl,
                                              std::string mobileString)
{
    userName_ = std::move(userName);
    domainId_ = std::move(domainId);
    schoolUrl_ = std::move(schoolUrl);
    mobileString_ = std::move(mobileString);
}

void ChangePasswordViewController::viewDidLoad()
{
    AccountFormScreen::viewDidLoad();
    label("userNameLabel").setText("您的登录名：" + userName_);
    label("mobileLabel").setText("您的家长电话：" + mobileString_);
    // The faint look stands for the unselected state, in which the password is masked;
    // toggleShowPassword goes back to the same 0.3.
    button("showPwdBtn").setAlpha(0.3);
}

// Only the lengths count here. "abc123" with "abc12" keeps the button off, while "abc123" with
// "abc124" turns it on and is left for submit to turn down.
void ChangePasswordViewController::btnEnabled()
{
    button("commitBtn").setEnabled(ui::utf16::length(textOf("pwdTextField")) >= 6 &&
                                   ui::utf16::length(textOf("againPwdTextField")) >= 6);
}

void ChangePasswordViewController::act(int tag)
{
    if (tag == kShowPasswordTag) {
        toggleShowPassword();
    } else if (tag == kSubmitTag) {
        submit();
    } else if (tag == kBackTag) {
        // Goes all the way to the login screen rather than one screen up.
        if (auto* navigation = navigationController()) AccountSupport::popToLogin(*navigation);
    }
}

void ChangePasswordViewController::toggleShowPassword()
{
    ui::Button& show = button("showPwdBtn");
    // The button's selected flag is the only record of the state; the alpha and the masking are
    // both derived from it. The first tap selects it, giving alpha 1.0 and readable text, and the
    // second restores 0.3 and the mask. The repeated entry stays masked throughout.
    show.setSelected(!show.isSelected());
    show.setAlpha(show.isSelected() ? 1.0 : 0.3);
    field("pwdTextField").secureTextEntry = !show.isSelected();
}

void ChangePasswordViewController::submit()
{
    const std::string password = textOf("pwdTextField");
    const std::string again = textOf("againPwdTextField");
    // The checks do not rely on btnEnabled having kept empty fields out. The new password is
    // judged by itself before the repetition is looked at, so a refused password is reported even
    // when the second field is empty.
    if (password.empty()) {
        AccountSupport::hint("请输入新的密码");
    } else if (auto refusal = AccountSupport::quoteRefusal(password)) {
        AccountSupport::hint(*refusal);
    } else if (again.empty()) {
        AccountSupport::hint("请再次输入密码");
    } else if (password == again) {
        loading();
        // The school is named from the values given to setAccount, not from AppInfo, because the
        // stored account may belong elsewhere or not exist yet.
        RequestManager::sharedRequestManager()->resetPassword(domainId_, userName_, password, verifyCode_, codeToken_,
                                                              RequestSchool::named(schoolUrl_, domainId_));
    } else {
        ScreenHelpers::showAlert("提示", "新密码与确认密码不一致", "确定");
    }
}

void ChangePasswordViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    loaded();
    if (type != kRequestTypeResetPassword) return;
    const std::string status = AccountSupport::replyText(result, "status");
    if (status == "success") {
        AppInfo& info = *DataSource::sharedDataSource()->appInfo();
        // The new password is not stored here, so the pupil has to type it at the next login.
        info.autoLogin = false;
        // The login screen the reset returns to shows the name, though the pupil may never have logged in here.
        info.userName = userName_;
        ScreenHelpers::showAlert("提示", "密码修改成功，请重新登录", "确定", {}, kSuccessAlertTag,
                                 std::static_pointer_cast<ChangePasswordViewController>(shared_from_this()));
    } else if (status == "fail" && AccountSupport::replyText(result, "errorCode") == kDeadCodeError) {
        // The pupil must hear it out: a new code is the only way on, and the message says when it may be asked.
        newCodeWait_ = ReplyValue::integerOfText(AccountSupport::replyText(result, "retryAfter"));
        // The alert hands back only itself and a button index, so the wait read from retryAfter is
        // kept in newCodeWait_ until it is dismissed. This branch must stand before the general
        // "fail" one, which would otherwise catch the dead code as well.
        ScreenHelpers::showAlert("提示", AccountSupport::replyText(result, "errorMessage"), "确定", {}, kDeadCodeAlertTag,
                                 std::static_pointer_cast<ChangePasswordViewController>(shared_from_this()));
    } else if (status == "fail") {
        AccountSupport::hint(AccountSupport::replyText(result, "errorMessage"));
    }
}

void ChangePasswordViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeResetPassword) ScreenHelpers::showAlert("提示", "重置密码失败，请检查网络！", "确定");
    loaded();
}

// Both follow-ups wait for the dismissal, so the pupil has seen the message before the screen
// changes. When no handler is set, a dead code's alert simply closes and the form stays.
void ChangePasswordViewController::alertDidDismiss(ui::AlertView& alert, int)
{
    auto* navigation = navigationController();
    if (!navigation) return;
    if (alert.tag() == kSuccessAlertTag) AccountSupport::popToLogin(*navigation);
    if (alert.tag() == kDeadCodeAlertTag && deadCodeHandler_) deadCodeHandler_(newCodeWait_);
}
