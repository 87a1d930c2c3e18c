#pragma once

#include "platform/services/ImClientListener.h"
#include "platform/services/im/XmppSettings.h"

#include <chrono>
#include <functional>
#include <map>
#include <set>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace svc {
class ImService;
}

namespace imtool {

/// What went wrong in a command, told to the user on one line; the tool then ends with status 1.
class ImToolError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A friend request that came, with its message when it had one.
struct ImToolRequest {
    std::string from;
    std::optional<std::string> message;
};

/// One IM account signed in on the application's IM service over the XMPP transport, and what it heard.
/// Everything runs on the main run loop, which `waitFor` turns until a condition holds (real I/O).
class ImToolSession : public svc::ImClientListener {
public:
    using Seconds = std::chrono::seconds;

    /// Signs in; throws ImToolError when the server refuses or does not answer within `timeout`.
    static std::shared_ptr<ImToolSession> signIn(const svc::XmppSettings& settings, const std::string& user,
                                                 const std::string& password, Seconds timeout);
    ~ImToolSession() override;

    svc::ImService& im() { return *im_; }
    const std::string& user() const { return user_; }
    /// Turns the main run loop until `condition` holds or `timeout` passed; returns the condition.
    static bool waitFor(const std::function<bool()>& condition, Seconds timeout);

    /// Sends a drafted message and waits for the server's answer; throws ImToolError when it failed.
    svc::ImMessage sendAndWait(const svc::ImMessage& draft, Seconds timeout);
    /// Sends the drafts one after the other without waiting between them, then waits for the server's answers
    /// to all; throws ImToolError when one failed.
    void sendAllAndWait(const std::vector<svc::ImMessage>& drafts, Seconds timeout);
    /// Runs a buddy operation (given its completion) and waits for it; throws ImToolError when it failed.
    void buddyOperation(const std::function<void(std::function<void(std::optional<svc::ImError>)>)>& operation,
                        const std::string& what, Seconds timeout);

    // What was heard, in order.
    std::vector<svc::ImMessage> received;
    std::vector<ImToolRequest> requests;
    std::vector<svc::ImBuddy> buddies;
    bool offlineDelivered = false;

    void didSendMessage(const svc::ImMessage& message, const std::optional<svc::ImError>& error) override;
    void didReceiveMessage(const svc::ImConversation& conversation, const svc::ImMessage& message) override;
    void didFinishedReceiveOfflineMessages() override { offlineDelivered = true; }
    void didReceiveBuddyRequest(const std::string& userName, const std::optional<std::string>& message) override;
    void didUpdateBuddyList(const std::vector<svc::ImBuddy>& list) override { buddies = list; }

private:
    ImToolSession() = default;

    std::shared_ptr<svc::ImService> im_;
    std::string user_;
    std::vector<svc::ImMessage> sent_;
    std::set<std::string> answered_;  // ids of sent messages the server answered
    std::map<std::string, std::string> sendErrors_;  // by message id: why a message failed
};

} // namespace imtool
