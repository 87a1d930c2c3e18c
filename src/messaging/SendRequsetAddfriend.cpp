#include "messaging/SendRequsetAddfriend.h"

#include "messaging/AccountDefaults.h"
#include "messaging/ImStrings.h"
#include "platform/services/ImClient.h"
#include "platform/ui/Hint.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ViewController.h"

void SendRequsetAddfriend::sendCallByUserName(const std::string& target, const std::shared_ptr<ui::ViewController>& screen,
                                              const std::string& realName, std::function<void(bool)> done)
{
    std::shared_ptr<ui::ProgressHUD> hud = screen ? ui::ProgressHUD::show(&screen->view()) : nullptr;
    std::weak_ptr<ui::ViewController> weak = screen;
    auto& im = svc::ImClient::shared();
    const std::string asker = im.loginUserName();
    im.addBuddy(target, realName + "|" + target, [weak, hud, target, asker, done](std::optional<svc::ImError> error) {
        if (hud) hud->hide(true);
        auto shown = weak.lock();
        ui::View* host = shown && shown->isViewLoaded() ? &shown->view() : nullptr;
        if (error) {
            ui::Hint::show("验证失败，请检查网络", ui::Hint::kDefaultDuration, host);
        } else {
            if (!asker.empty()) AccountDefaults(asker).addSentRequest(target);
            ui::Hint::show(ImStrings::text("friend.sendApplySuccess"), ui::Hint::kDefaultDuration, host);
        }
        if (done) done(!error);
    });
}
