/*
 * Runs the form on which a logged-in pupil replaces the password. A tap reaches act, submit checks
 * the entries against each other and the stored account, and only input that passes goes out as a
 * request. The reply handler then shows the server's refusal or raises the success alert, and
 * dismissing that alert is what leaves for the login screen. AppInfo is shared with the rest of
 * the application: submit reads it, and a successful reply changes it.
 */
#include "shell/AlertPwdViewController.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "platform/ui/Button.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/SideMenuController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "shell/AccountSupport.h"
#include "shell/SettingsScreen.h"

AlertPwdViewController::AlertPwdViewController()
    : AccountFormScreen(ui::LayoutRegistry::variant("AlertPwdViewController", "_iPad", "", "_i4"), "修改密码",
                        {{"oldPwdTextField", "请输入旧密码", true},
                         {"pwdTextField", "请输入新密码", true, 20},
                         {"againTextField", "请再次输入新密码", true, 20}},
                        {{Control::FieldKind, "oldPwdTextField"},
                         {Control::FieldKind, "pwdTextField"},
                         {Control::FieldKind, "againTextField"},
                         {Control::ButtonKind, "commitBtn", "提交", kSubmitTag}})
{
}

// Lengths are counted by ui::utf16, not in bytes: "abc12" gives 5 and keeps the button off,
// "abc123" gives 6. The old password only has to be non-empty here, since submit compares it with
// the stored one.
void AlertPwdViewController::btnEnabled()
{
    button("commitBtn").setEnabled(!textOf("oldPwdTextField").empty() &&
                                   ui::utf16::length(textOf("pwdTextField")) >= 6 &&
                                   ui::utf16::length(textOf("againTextField")) >= 6);
}

void AlertPwdViewController::act(int tag)
{
    if (tag == kSubmitTag)
        submit();
    else if (tag == kBackTag)
        back();
}

void AlertPwdViewController::submit()
{
    const AppInfo& info = *DataSource::sharedDataSource()->appInfo();
    const std::string password = textOf("pwdTextField");
    // The first check that fails sets the message and skips the rest. With "abc123" stored and
    // "abc124" typed as the old password, only that mismatch is shown, even when the two new
    // entries differ as well.
    std::optional<std::string> problem;
    if (info.passWord != textOf("oldPwdTextField"))
        problem = "旧密码不正确";
    else if (auto refusal = AccountSupport::quoteRefusal(password))
        problem = refusal;
    else if (password != textOf("againTextField"))
        problem = "新密码与确认密码不一致";
    else if (password == info.passWord)
        problem = "新密码不能与旧密码相同";
    if (problem) {
        AccountSupport::hint(*problem);
        return;
    }
    loading();
    RequestManager::sharedRequestManager()->modifyPassword(info.domainId, info.userName, info.passWord,
                                                           std::to_string(info.userId), password);
}

void AlertPwdViewController::back()
{
    auto* navigation = navigationController();
    // A true result from popTo ends the search; only a stack without the settings falls through to
    // the main container.
    if (!navigation || AccountSupport::popTo<SettingsScreen>(*navigation)) return;
    AccountSupport::popTo<ui::SideMenuController>(*navigation);
}

void AlertPwdViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    // Runs before the type test, so a reply of another type ends the loading state too.
    loaded();
    if (type != kRequestTypeModifyPassword) return;
    const std::string status = AccountSupport::replyText(result, "status");
    if (status == "success") {
        // Changed before the alert goes up, so it holds even if the alert is never dismissed.
        DataSource::sharedDataSource()->appInfo()->autoLogin = false;
        ScreenHelpers::showAlert("提示", "密码修改成功，请重新登录", "确定", {}, kSuccessAlertTag,
                                 std::static_pointer_cast<AlertPwdViewController>(shared_from_this()));
    } else if (status == "fail") {
        ScreenHelpers::showAlert("提示", AccountSupport::replyText(result, "errorMessage"), "确定");
    }
}

void AlertPwdViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeModifyPassword) ScreenHelpers::showAlert("提示", "提交失败，请检查网络！", "确定");
    loaded();
}

void AlertPwdViewController::alertDidDismiss(ui::AlertView& alert, int)
{
    if (alert.tag() != kSuccessAlertTag || !navigationController()) return;
    // The account's screens end as at a log-out: the login screen stands alone in the stack.
    AccountSupport::startOverAtLogin(*navigationController());
}
