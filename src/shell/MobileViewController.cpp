/*
 * Checks the typed phone against the bound one, asks for an SMS code and hands the result to the
 * password screen. Taps arrive in act(), which either sends the request or, on commit, pushes
 * ChangePasswordViewController with the account, the typed code and the token. In between,
 * requestTypeDidFinish stores the reply's code and token and sets codeSent_, which btnEnabled
 * needs before it enables the commit button. That state lasts for one appearance of the screen:
 * viewWillAppear clears it.
 */
#include "shell/MobileViewController.h"

#include "core/ScreenHelpers.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestSchool.h"
#include "core/request/RequestType.h"
#include "platform/ui/Button.h"
#include "platform/ui/Device.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutRegistry.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextField.h"
#include "platform/ui/Utf16.h"
#include "shell/AccountSupport.h"
#include "shell/ChangePasswordViewController.h"

// Being static, the value outlives each screen; every new instance passes it to its own
// countdown_.
std::int64_t MobileViewController::timeChange_ = 0;

// The control names given here are the keys that textOf, button and label use in the methods
// below, so renaming one means changing both places.
MobileViewController::MobileViewController()
    : AccountFormScreen(ui::LayoutRegistry::variant("MobileViewController", "_iPad", "", "_i4"), "找回密码",
                        {{"mobileTextField", "请输入家长手机号", false, 11}, {"verifyTextField", "请输入验证码"}},
                        {{Control::FieldKind, "mobileTextField"},
                         {Control::ButtonKind, "verifyBtn", "获取验证码", kVerifyTag},
                         {Control::LabelKind, "timeLabel"},
                         {Control::FieldKind, "verifyTextField"},
                         {Control::ButtonKind, "commitBtn", "下一步", kCommitTag}})
{
}

MobileViewController::~MobileViewController() = default;

void MobileViewController::viewDidLoad()
{
    AccountFormScreen::viewDidLoad();
    label("timeLabel").layer().cornerRadius = 5;
    label("timeLabel").setClipsToBounds(true);
    label("timeLabel").setHidden(true);
}

void MobileViewController::viewWillAppear(bool animated)
{
    AccountFormScreen::viewWillAppear(animated);
    // This also runs when the pupil comes back from the password screen, so an earlier code no
    // longer counts and a new one has to be requested. btnEnabled comes last because it reads
    // codeSent_.
    verifyCode_.clear();
    codeToken_.clear();
    codeSent_ = false;
    btnEnabled();
}

void MobileViewController::viewWillDisappear(bool animated)
{
    AccountFormScreen::viewWillDisappear(animated);
    countdown_.end();
}

void MobileViewController::btnEnabled()
{
    // The length is counted in UTF-16 units. With 11 digits and a typed code but no successful
    // reply yet, only the verify button is enabled.
    const bool complete = ui::utf16::length(textOf("mobileTextField")) == 11;
    button("verifyBtn").setEnabled(complete);
    button("commitBtn").setEnabled(complete && !textOf("verifyTextField").empty() && codeSent_);
}

std::optional<std::string> MobileViewController::phoneProblem()
{
    // The order picks the most fitting message: no digits gives the first, 1 to 10 units the
    // second, and a longer number that differs from mobileString_ the third.
    const std::string phone = textOf("mobileTextField");
    if (phone.empty()) return std::string("请输入手机号");
    if (ui::utf16::length(phone) <= 10) return std::string("请输入完整的手机号");
    if (phone != mobileString_) return std::string("与已绑定的手机号不一致，请重新输入");
    return std::nullopt;
}

void MobileViewController::act(int tag)
{
    if (tag == kBackTag) {
        if (auto* navigation = navigationController()) navigation->popViewController(true);
        return;
    }
    if (tag != kVerifyTag && tag != kCommitTag) return;
    // Both buttons pass this check, so a number edited after the code was sent is still caught at
    // commit.
    if (auto problem = phoneProblem()) {
        AccountSupport::hint(*problem);
        return;
    }
    if (tag == kVerifyTag) {
        // Paired with loaded(), which both request callbacks call.
        loading();
        RequestManager::sharedRequestManager()->sendSmsVerifyCode(textOf("mobileTextField"), domainId_, userName_,
                                                                  RequestSchool::named(schoolUrl_, domainId_));
        return;
    }
    // If the reply carried "4821", typing "4820" ends in the alert below; if it carried no code,
    // whatever was typed goes on to the next screen.
    const std::string code = textOf("verifyTextField");
    if (code.empty()) {
        AccountSupport::hint("请输入验证码");
    } else if (verifyCode_.empty() || code == verifyCode_) {
        auto next = std::make_shared<ChangePasswordViewController>();
        next->setAccount(userName_, domainId_, schoolUrl_, mobileString_);
        next->setVerifyCode(code, codeToken_);
        // A code the school voided brings the pupil back here, counting down to when a new one may be asked.
        std::weak_ptr<MobileViewController> weak = std::static_pointer_cast<MobileViewController>(shared_from_this());
        // The next screen keeps this handler, so it captures a weak pointer and does not hold this
        // screen alive. If the screen is gone or has left its navigation stack, the call does
        // nothing.
        next->setDeadCodeHandler([weak](std::int64_t seconds) {
            auto self = weak.lock();
            auto* navigation = self ? self->navigationController() : nullptr;
            if (!navigation) return;
            navigation->popToViewController(self.get(), true);
            // viewWillDisappear ended the earlier countdown when this screen was covered, so a new
            // one is started after the return.
            self->holdAskingFor(seconds);
        });
        if (auto* navigation = navigationController()) navigation->pushViewController(next, true);
    } else {
        ScreenHelpers::showAlert("提示", "请输入正确的验证码", "确定");
    }
}

void MobileViewController::holdAskingFor(std::int64_t seconds)
{
    countdown_.start(label("timeLabel"), button("verifyBtn"), seconds);
}

void MobileViewController::requestTypeDidFinish(int type, const RequestObject& result, const RequestObject&)
{
    loaded();
    if (type != kRequestTypeSendSmsVerifyCode) return;
    const std::string status = AccountSupport::replyText(result, "status");
    if (status == "success") {
        verifyCode_ = AccountSupport::replyText(result, "code");
        codeToken_ = AccountSupport::replyText(result, "token");
        // Set before btnEnabled below, which would otherwise leave the commit button disabled.
        codeSent_ = true;
        countdown_.start(label("timeLabel"), button("verifyBtn"));
        btnEnabled();
    } else if (status == "fail") {
        AccountSupport::hint(AccountSupport::replyText(result, "errorMessage"));
    }
}

void MobileViewController::requestTypeDidFailWithError(int type, const RequestErrorPtr&, const RequestObject&)
{
    if (type == kRequestTypeSendSmsVerifyCode) ScreenHelpers::showAlert("提示", "验证码发送失败，请检查网络", "确定");
    loaded();
}
