#pragma once

#include "platform/services/ImClient.h"
#include "platform/services/ImListenerList.h"

namespace svc {

// The IM client of the desktop, where no IM service exists: every login fails with
// "IM service not available" (on the main loop), nobody is signed in and there are no conversations.
class UnavailableImClient : public ImClient {
public:
    static constexpr const char* kUnavailable = "IM service not available";

    void login(const std::string& userName, const std::string& password, LoginCompletion completion) override;
    void setAutoLoginEnabled(bool) override {}
    std::optional<ImError> importDataToNewDatabase() override;
    void loadDataFromDatabase() override {}
    bool isLoggedIn() const override { return false; }
    std::string loginUserName() const override { return {}; }
    void logoff(bool unbindDeviceToken, LogoffCompletion completion) override;

    std::vector<ImConversation> loadAllConversations() override { return {}; }
    std::int64_t unreadMessagesCount(const ImConversation&) override { return 0; }
    std::vector<ImMessage> loadMessagesBefore(const ImConversation&, std::int64_t, std::int64_t) override { return {}; }
    std::vector<ImMessage> loadAllMessages(const ImConversation&) override { return {}; }
    void markMessageRead(const ImConversation&, const std::string&) override {}

    void addListener(const std::shared_ptr<ImClientListener>& listener) override { listeners_.add(listener); }
    void removeListener(const ImClientListener* listener) override { listeners_.remove(listener); }

private:
    ImListenerList listeners_;
};

} // namespace svc
