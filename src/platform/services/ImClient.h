#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

// What the IM service reports after a successful sign-in.
struct ImLoginInfo {
    std::string userName;
};

struct ImError {
    std::string description;
};

// One conversation of the signed-in IM user, named by the other side (a user or a group).
struct ImConversation {
    std::string chatter;
    bool isGroup = false;
};

// One message of a conversation. `ext` holds the message's extension (an object), null when it has none;
// `text` is the text of its last body; `timestamp` is when it was sent, in milliseconds since 1970.
struct ImMessage {
    std::string messageId;
    std::string from;
    bool isRead = false;
    nlohmann::json ext;
    std::string text;
    std::int64_t timestamp = 0;
};

// The application events the IM service hears of.
enum class ImApplicationEvent {
    DidEnterBackground,
    WillEnterForeground,
    DidFinishLaunching,
    DidBecomeActive,
    WillResignActive,
    DidReceiveMemoryWarning,
    WillTerminate,
    ProtectedDataWillBecomeUnavailable,
    ProtectedDataDidBecomeAvailable,
};

// Listener of the IM service's events; every operation is optional. Called on the main loop.
class ImClientListener {
public:
    virtual ~ImClientListener() = default;
    virtual void willAutoLogin() {}
    virtual void didAutoLogin(const std::optional<ImError>&) {}
    // A friend request from `userName`, with its message when it has one.
    virtual void didReceiveBuddyRequest(const std::string& /*userName*/, const std::optional<std::string>& /*message*/) {}
    virtual void didBindDeviceWithError(const std::optional<ImError>&) {}
    virtual void didConnectionStateChanged(std::uint64_t /*state*/) {}
    virtual void didReceiveMessage(const ImConversation&, const ImMessage&) {}
    virtual void didUnreadMessagesCountChanged() {}
    virtual void didFinishedReceiveOfflineMessages() {}
    virtual void didLoginFromOtherDevice() {}
    virtual void didRemovedFromServer() {}
};

// The instant-messaging client: sign-in, its local database, conversations and events. One client is
// installed process-wide; the desktop one (the default) has no service behind it. Main thread only;
// completions run on the main run loop.
class ImClient {
public:
    using LoginCompletion = std::function<void(std::optional<ImLoginInfo>, std::optional<ImError>)>;
    using LogoffCompletion = std::function<void(std::optional<ImError>)>;

    virtual ~ImClient() = default;

    // Registers the application with the service (app key, push certificate name).
    virtual void registerSDK(const std::string& /*appKey*/, const std::string& /*pushName*/) {}
    virtual void setIsAutoFetchBuddyList(bool) {}
    // The application's launch (with its launch options) and its other events; push does nothing on the desktop.
    virtual void applicationDidFinishLaunching(const nlohmann::json& /*launchOptions*/) {}
    virtual void applicationEvent(ImApplicationEvent) {}
    virtual void registerDeviceToken(const std::string& /*token*/) {}
    virtual void didFailToRegisterForRemoteNotifications(const ImError&) {}

    // Signs in asynchronously; the completion gets the login information or an error.
    virtual void login(const std::string& userName, const std::string& password, LoginCompletion completion) = 0;
    virtual void setAutoLoginEnabled(bool enabled) = 0;
    // Imports the client's data into its new database: an error, or nothing.
    virtual std::optional<ImError> importDataToNewDatabase() = 0;
    virtual void loadDataFromDatabase() = 0;
    virtual bool isLoggedIn() const = 0;
    // The signed-in IM user name, empty when nobody is signed in.
    virtual std::string loginUserName() const = 0;
    // Signs off asynchronously, unbinding the push device token or not.
    virtual void logoff(bool unbindDeviceToken, LogoffCompletion completion) = 0;

    // Every conversation stored for the signed-in user.
    virtual std::vector<ImConversation> loadAllConversations() = 0;
    virtual std::int64_t unreadMessagesCount(const ImConversation& conversation) = 0;
    // The newest `count` messages sent before `beforeMilliseconds` (since 1970), oldest first.
    virtual std::vector<ImMessage> loadMessagesBefore(const ImConversation& conversation, std::int64_t count,
                                                      std::int64_t beforeMilliseconds) = 0;
    virtual std::vector<ImMessage> loadAllMessages(const ImConversation& conversation) = 0;
    virtual void markMessageRead(const ImConversation& conversation, const std::string& messageId) = 0;

    // Listeners are held weakly; adding one twice keeps one registration.
    virtual void addListener(const std::shared_ptr<ImClientListener>& listener) = 0;
    virtual void removeListener(const ImClientListener* listener) = 0;

    // The installed client (the desktop one until another is installed).
    static ImClient& shared();
    // Installs `client`; null puts the desktop one back.
    static void setShared(std::shared_ptr<ImClient> client);
};

} // namespace svc
