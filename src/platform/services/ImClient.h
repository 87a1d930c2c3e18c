#pragma once

#include "platform/services/ImClientListener.h"
#include "platform/services/ImPushOptions.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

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

// The instant-messaging client: sign-in, its local database, conversations, sending and fetching, buddies,
// push options and events. One client is installed process-wide; the desktop one (the default) has no
// service behind it. Main thread only unless said; completions run on the main run loop.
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
    virtual bool isAutoLoginEnabled() const = 0;
    // The connection to the service, apart from being signed in.
    virtual bool isConnected() const = 0;
    // `kImConnected`, `kImConnecting` or `kImDisconnected`, as `didConnectionStateChanged` last told it.
    virtual std::uint64_t connectionState() const { return isConnected() ? kImConnected : kImDisconnected; }
    // Imports the client's data into its new database: an error, or nothing.
    virtual std::optional<ImError> importDataToNewDatabase() = 0;
    virtual void loadDataFromDatabase() = 0;
    virtual bool isLoggedIn() const = 0;
    // The signed-in IM user name, empty when nobody is signed in.
    virtual std::string loginUserName() const = 0;
    // Signs off asynchronously, unbinding the push device token or not.
    virtual void logoff(bool unbindDeviceToken, LogoffCompletion completion) = 0;

    // The conversation with `chatter`, kept from now on.
    virtual ImConversation conversationForChatter(const std::string& chatter, bool isGroup) = 0;
    // Forgets the conversation, and its messages when asked; false when there was none.
    virtual bool removeConversation(const std::string& chatter, bool deleteMessages) = 0;
    // Every conversation stored for the signed-in user.
    virtual std::vector<ImConversation> loadAllConversations() = 0;
    virtual std::int64_t unreadMessagesCount(const ImConversation& conversation) = 0;
    virtual std::optional<ImMessage> latestMessage(const ImConversation& conversation) = 0;
    // The newest `count` messages sent before `beforeMilliseconds` (since 1970), oldest first.
    virtual std::vector<ImMessage> loadMessagesBefore(const ImConversation& conversation, std::int64_t count,
                                                      std::int64_t beforeMilliseconds) = 0;
    virtual std::vector<ImMessage> loadAllMessages(const ImConversation& conversation) = 0;
    // The messages that carry an ext (notices and the like), the unread ones only when asked, oldest first;
    // a client with an indexed store reads none of the plain texts around them.
    virtual std::vector<ImMessage> loadMessagesWithExt(const ImConversation& conversation, bool unreadOnly);
    virtual void markMessageRead(const ImConversation& conversation, const std::string& messageId) = 0;
    virtual void markAllMessagesRead(const ImConversation& conversation) = 0;
    virtual void removeMessage(const ImConversation& conversation, const std::string& messageId) = 0;
    // Stores the message's ext back with it; may be called from any thread.
    virtual bool updateMessageExt(const ImMessage& message) = 0;

    // Sending. The message (receiver in `chatter`, bodies, ext) is stored and returned at once, `Sending`;
    // its attachments go up first; `didSendMessage` tells when it is `Delivered` or `Failed`.
    virtual ImMessage sendMessage(const ImMessage& draft) = 0;
    // Sends a failed message again, `Sending` once more.
    virtual ImMessage resendMessage(const ImMessage& message) = 0;
    using FetchCompletion = std::function<void(const ImMessage&, std::optional<ImError>)>;
    using FetchProgress = std::function<void(double)>;
    // Fetches a received message's attachment (or a picture's thumbnail) into the account's caches; the
    // completion gets the message with its local path and download state.
    virtual void fetchMessageAttachment(const ImMessage& message, FetchProgress progress, FetchCompletion completion) = 0;
    virtual void fetchMessageThumbnail(const ImMessage& message, FetchCompletion completion) = 0;

    // Voice: one recording at a time, filed as AMR-NB; stopping gives the voice body, or an error of code
    // 1032 when none was started or 1033 when it is shorter than "im.minimumVoiceSeconds".
    using RecordCompletion = std::function<void(std::optional<ImMessageBody>, std::optional<ImError>)>;
    using PlayCompletion = std::function<void(std::optional<ImError>)>;
    virtual std::optional<ImError> startRecordingAudio() = 0;
    virtual void stopRecordingAudio(RecordCompletion completion) = 0;
    virtual void cancelRecordingAudio() = 0;
    // Plays a voice body's file; the completion runs on the main loop when it ends (or cannot play).
    virtual void playAudio(const ImMessageBody& voice, PlayCompletion completion) = 0;
    virtual void stopPlayingAudio() = 0;
    virtual bool isPlayingAudio() const = 0;
    virtual void setProximitySensorEnabled(bool on) = 0;
    // 0 the earpiece, 1 the loudspeaker.
    virtual void switchAudioOutputDevice(int output) = 0;
    // The new-message sound and the vibration; both return at once.
    virtual void playNewMessageSound() = 0;
    virtual void playVibration() = 0;

    // Buddies; each change is asynchronous and never blocks the main loop.
    using BuddyCompletion = std::function<void(std::optional<ImError>)>;
    using BuddyListCompletion = std::function<void(std::vector<ImBuddy>, std::optional<ImError>)>;
    // The buddy list last fetched.
    virtual std::vector<ImBuddy> buddyList() const = 0;
    // Whether the service told the buddy list on the present connection: until then `buddyList` may lack
    // friends (it can come late, behind the messages kept while the pupil was away).
    virtual bool isBuddyListKnown() const { return false; }
    virtual void fetchBuddyList(BuddyListCompletion completion) = 0;
    virtual void addBuddy(const std::string& userName, const std::string& message, BuddyCompletion completion) = 0;
    virtual void acceptBuddyRequest(const std::string& userName, BuddyCompletion completion) = 0;
    virtual void rejectBuddyRequest(const std::string& userName, const std::string& reason, BuddyCompletion completion) = 0;
    // Removes the buddy here and, when asked, on the server too (so they lose the pupil as well).
    virtual void removeBuddy(const std::string& userName, bool removeFromRemote, BuddyCompletion completion) = 0;

    // Push options and the groups whose messages announce nothing, per account.
    virtual ImPushOptions pushOptions() const = 0;
    virtual void updatePushOptions(const ImPushOptions& options) = 0;
    virtual std::vector<std::string> ignoredGroupIds() const = 0;
    virtual void setIgnoredGroupIds(const std::vector<std::string>& groupIds) = 0;

    // Listeners are held weakly; adding one twice keeps one registration.
    virtual void addListener(const std::shared_ptr<ImClientListener>& listener) = 0;
    virtual void removeListener(const ImClientListener* listener) = 0;

    // The installed client (the desktop one until another is installed).
    static ImClient& shared();
    // Installs `client`; null puts the desktop one back.
    static void setShared(std::shared_ptr<ImClient> client);
};

} // namespace svc
