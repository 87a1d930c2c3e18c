#pragma once

#include "platform/services/ImClient.h"
#include "platform/ui/AlertView.h"

#include <functional>
#include <memory>

namespace ui {
class NavigationController;
}

// The end of an IM session the service forces, for the messaging hub: signed in on another device (not
// for the guest) logs off, shows one alert however often it is reported, and its button replaces the
// whole navigation stack by a new login screen; removed from the server logs off and shows its alert.
class ForcedLogoutHandler : public svc::ImClientListener,
                            public ui::AlertViewDelegate,
                            public std::enable_shared_from_this<ForcedLogoutHandler> {
public:
    static constexpr int kLogoutAlertTag = 100;
    static constexpr int kRemovedAlertTag = 101;
    static constexpr const char* kLogoutMessage = "您的账号已在其他设备登录，请重新登录。";
    static constexpr const char* kRemovedMessage = "您的账号已被服务器移除。";

    // `navigation` finds the stack to replace when the alert is confirmed.
    explicit ForcedLogoutHandler(std::function<ui::NavigationController*()> navigation);
    ~ForcedLogoutHandler() override;

    // Starts listening to the installed IM client.
    void startListening();

    void didLoginFromOtherDevice() override;
    void didRemovedFromServer() override;
    void alertClickedButton(ui::AlertView& alert, int index) override;

private:
    void showAlert(const char* message, int tag);

    std::function<ui::NavigationController*()> navigation_;
    std::shared_ptr<ui::AlertView> userExitAlert_;
    bool listening_ = false;
};
