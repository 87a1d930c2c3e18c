#pragma once

#include <functional>
#include <memory>
#include <string>

namespace ui {
class ViewController;
}

// Sends a friend request: the IM request "REALNAME|TARGET" asynchronously behind a progress HUD over the
// screen; on success the target joins the sent-request record of the signed-in IM user ("%@SendDictionary")
// and the hint "friend.sendApplySuccess" shows, on an error the hint "验证失败，请检查网络" and nothing is
// recorded. `done` hears whether the request went out.
class SendRequsetAddfriend {
public:
    static void sendCallByUserName(const std::string& target, const std::shared_ptr<ui::ViewController>& screen,
                                   const std::string& realName, std::function<void(bool sent)> done = {});
};
