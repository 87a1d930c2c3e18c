#pragma once

#include "platform/services/ImClient.h"
#include "platform/services/ImListenerList.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/im/ImArchiveCatchUp.h"
#include "platform/services/im/ImArrivalQueue.h"
#include "platform/services/im/ImArrivalWriter.h"
#include "platform/services/im/ImTransport.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

namespace svc {

class ImMessageStore;
class ImVoiceDevice;

// The IM service: the client the application talks to, on a transport (the connection to an IM server)
// and the signed-in account's message store (Documents/IM/<user>/). It keeps the store in step with the
// transport: received messages are stored unread, in batches, on a thread of their own (one transaction and one
// announcement for what came together, ImArrivalQueue and ImArrivalWriter); a batch that cannot be stored is
// shown all the same, logged, and kept to be stored on a later try. At each connection, once the messages the
// server kept have come, what the server archived since the last archived message stored here comes after
// them (ImArchiveCatchUp), so that nothing the server archived is lost when the application died mid-way. Own messages go out `Sending` and end `Delivered` or `Failed`, attachments go up before their message and come down into Caches/IM/<user>/ (voice files and
// picture thumbnails by themselves on arrival). Main thread only, but for `updateMessageExt`; every event
// reaches the listeners on the main run loop.
class ImService : public ImClient, public ImTransportEvents, public std::enable_shared_from_this<ImService> {
public:
    // The password of an account that signs in by itself at launch; empty when there is none.
    using PasswordLookup = std::function<std::string(const std::string& imUserName)>;

    static std::shared_ptr<ImService> make(std::shared_ptr<ImTransport> transport, PasswordLookup passwords = {});
    ~ImService() override;

    void setIsAutoFetchBuddyList(bool enabled) override { autoFetchBuddies_ = enabled; }
    void applicationDidFinishLaunching(const nlohmann::json& launchOptions) override;

    void login(const std::string& userName, const std::string& password, LoginCompletion completion) override;
    void setAutoLoginEnabled(bool enabled) override;
    bool isAutoLoginEnabled() const override;
    bool isConnected() const override;
    std::uint64_t connectionState() const override;
    std::optional<ImError> importDataToNewDatabase() override { return std::nullopt; }
    void loadDataFromDatabase() override {}
    bool isLoggedIn() const override { return !user_.empty(); }
    std::string loginUserName() const override { return user_; }
    void logoff(bool unbindDeviceToken, LogoffCompletion completion) override;

    ImConversation conversationForChatter(const std::string& chatter, bool isGroup) override;
    bool removeConversation(const std::string& chatter, bool deleteMessages) override;
    std::vector<ImConversation> loadAllConversations() override;
    std::int64_t unreadMessagesCount(const ImConversation& conversation) override;
    std::optional<ImMessage> latestMessage(const ImConversation& conversation) override;
    std::vector<ImMessage> loadMessagesBefore(const ImConversation& conversation, std::int64_t count,
                                              std::int64_t beforeMilliseconds) override;
    std::vector<ImMessage> loadAllMessages(const ImConversation& conversation) override;
    std::vector<ImMessage> loadMessagesWithExt(const ImConversation& conversation, bool unreadOnly) override;
    void markMessageRead(const ImConversation& conversation, const std::string& messageId) override;
    void markAllMessagesRead(const ImConversation& conversation) override;
    void removeMessage(const ImConversation& conversation, const std::string& messageId) override;
    bool updateMessageExt(const ImMessage& message) override;

    ImMessage sendMessage(const ImMessage& draft) override;
    ImMessage resendMessage(const ImMessage& message) override;
    void fetchMessageAttachment(const ImMessage& message, FetchProgress progress, FetchCompletion completion) override;
    void fetchMessageThumbnail(const ImMessage& message, FetchCompletion completion) override;

    std::optional<ImError> startRecordingAudio() override;
    void stopRecordingAudio(RecordCompletion completion) override;
    void cancelRecordingAudio() override;
    void playAudio(const ImMessageBody& body, PlayCompletion completion) override;
    void stopPlayingAudio() override;
    bool isPlayingAudio() const override;
    void setProximitySensorEnabled(bool on) override;
    void switchAudioOutputDevice(int output) override;
    void playNewMessageSound() override;
    void playVibration() override;

    std::vector<ImBuddy> buddyList() const override { return buddies_; }
    bool isBuddyListKnown() const override { return buddiesKnown_ && isConnected(); }
    void fetchBuddyList(BuddyListCompletion completion) override;
    void addBuddy(const std::string& userName, const std::string& message, BuddyCompletion completion) override;
    void acceptBuddyRequest(const std::string& userName, BuddyCompletion completion) override;
    void rejectBuddyRequest(const std::string& userName, const std::string& reason, BuddyCompletion completion) override;
    void removeBuddy(const std::string& userName, bool removeFromRemote, BuddyCompletion completion) override;

    ImPushOptions pushOptions() const override;
    void updatePushOptions(const ImPushOptions& options) override;
    std::vector<std::string> ignoredGroupIds() const override;
    void setIgnoredGroupIds(const std::vector<std::string>& groupIds) override;

    void addListener(const std::shared_ptr<ImClientListener>& listener) override { listeners_.add(listener); }
    void removeListener(const ImClientListener* listener) override { listeners_.remove(listener); }

    // The transport's events.
    void transportConnectionChanged(bool connected) override;
    void transportReceivedMessage(const ImMessage& message) override;
    void transportOfflineDeliveryBegan() override;
    void transportOfflineDeliveryEnded() override;
    void transportBuddyRequest(const std::string& from, const std::optional<std::string>& message) override;
    void transportBuddyAccepted(const std::string& userName) override;
    void transportBuddyRejected(const std::string& userName, const std::string& reason) override;
    void transportBuddyRemoved(const std::string& userName) override;
    void transportRosterChanged(const std::vector<ImBuddy>& roster) override;
    void transportLoggedInElsewhere() override;
    void transportAccountRemoved() override;

private:
    ImService(std::shared_ptr<ImTransport> transport, PasswordLookup passwords);

    std::shared_ptr<ImMessageStore> store() const;
    ImVoiceDevice& voice();
    std::optional<ImError> openSession(const std::string& userName);
    void closeSession();
    void signIn(const std::string& userName, const std::string& password, LoginCompletion completion);
    void signedIn(const std::string& userName, std::optional<ImError> error, const LoginCompletion& completion);
    // While signed in without a connection: the next try after a growing wait, and its answer.
    void retryLater();
    void retried(const std::string& userName, const std::optional<ImError>& error);
    void stopRetrying();
    void setConnectionState(std::uint64_t state);
    void notify(const std::function<void(ImClientListener&)>& event) { listeners_.notify(event); }
    // Tells the listeners later on the main loop (of changes made by a call, not inside it).
    void post(const std::function<void(ImClientListener&)>& event);
    void save(const ImMessage& message);
    void deliver(ImMessage message);
    // Puts archived messages, and the archive place they bring the account to, on the arrival path; `stored`
    // runs once they are written (true) or kept unwritten.
    void storeArchived(std::vector<ImMessage> page, const ImArchiveMarker& place, std::function<void(bool)> stored);
    // Hands a batch of incoming messages, with the archive place that follows them, to the writer; `taken` runs
    // once it is told.
    void storeArrived(std::vector<ImMessage> batch, std::optional<ImArchiveMarker> place, ImArrivalQueue::Taken taken);
    // Where the account stands in the server's archive: the store's place (taken over from an earlier version's
    // settings once); nothing before the first.
    std::optional<ImArchiveMarker> archivePlace(const std::string& userName);
    // Starts the catch-up with the archive, after the texts held on this connection.
    void catchUpWithArchive();
    // The writer's answer, run on the main loop while its session lasts, then `taken`.
    ImArrivalWriter::Done whenWritten(ImArrivalQueue::Taken taken);
    // Tells the listeners of a written batch (also of one that could not be stored) and fetches what it needs.
    void announceArrived(const ImArrivalWriter::Outcome& outcome);
    void retrySavingLater();
    void finishSending(ImMessage message, const std::optional<ImError>& error);
    void fetch(const ImMessage& message, bool thumbnail, FetchProgress progress, FetchCompletion completion);
    void finishFetch(ImMessage message, bool thumbnail, const std::optional<ImError>& error, const FetchCompletion& completion);
    ImTransport::Done buddyDone(BuddyCompletion completion);
    std::string newMessageId();

    std::shared_ptr<ImTransport> transport_;
    PasswordLookup passwords_;
    ImListenerList listeners_;
    std::string user_;
    std::filesystem::path attachments_;
    mutable std::mutex storeMutex_;
    std::shared_ptr<ImMessageStore> store_;
    std::shared_ptr<ImArrivalWriter> writer_;
    std::shared_ptr<ImArchiveCatchUp> catchUp_;
    // The texts with an archive id that came on this connection before its catch-up started (those the server
    // kept offline): the first and the last of them.
    std::optional<ImArchiveCatchUp::Held> held_;
    std::size_t unsaved_ = 0; // incoming messages shown but not yet in the store
    fnd::RunLoop::TaskId saveRetry_ = 0;
    std::shared_ptr<ImVoiceDevice> voice_;
    std::vector<ImBuddy> buddies_;
    bool buddiesKnown_ = false; // the transport told the roster since it last connected
    ImArrivalQueue arrivals_;
    bool autoFetchBuddies_ = false;
    std::uint64_t sent_ = 0;
    // Kept in memory only, for connecting again while signed in.
    std::string password_;
    fnd::RunLoop::TaskId retry_ = 0;
    fnd::Duration retryWait_{};
    std::uint64_t connectionState_ = kImDisconnected;
};

} // namespace svc
