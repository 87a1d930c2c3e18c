/*
 * Gives fixed answers: queries come back empty, false or zero, commands with nothing to act on do
 * nothing, and operations that need the service report one shared error text. The exceptions are
 * the auto-login flag, push options, ignored groups and listeners, which are kept in plain
 * members. Their setters take effect for the life of the object only, and no lock guards them.
 */
#pragma once

#include "platform/services/ImClient.h"
#include "platform/services/ImListenerList.h"

namespace svc {

// The IM client of the desktop, where no IM service exists: every login, send, fetch, recording, playback and
// buddy change fails with "IM service not available" (on the main loop), nobody is signed in and there are no
// conversations.
class UnavailableImClient : public ImClient {
public:
    // The text has static storage and the posted lambdas do not capture this, so a pending failure
    // can still be reported after the client is destroyed.
    static constexpr const char* kUnavailable = "IM service not available";

    void login(const std::string& userName, const std::string& password, LoginCompletion completion) override;
    // Remembered for the getter only; isLoggedIn stays false whatever is set here.
    void setAutoLoginEnabled(bool enabled) override { autoLogin_ = enabled; }
    bool isAutoLoginEnabled() const override { return autoLogin_; }
    bool isConnected() const override { return false; }
    std::optional<ImError> importDataToNewDatabase() override;
    void loadDataFromDatabase() override {}
    bool isLoggedIn() const override { return false; }
    std::string loginUserName() const override { return {}; }
    void logoff(bool unbindDeviceToken, LogoffCompletion completion) override;

    // Echoes the name and kind back as a new value without recording it, so loadAllConversations
    // is still empty afterwards.
    ImConversation conversationForChatter(const std::string& chatter, bool isGroup) override { return {chatter, isGroup}; }
    bool removeConversation(const std::string&, bool) override { return false; }
    std::vector<ImConversation> loadAllConversations() override { return {}; }
    std::int64_t unreadMessagesCount(const ImConversation&) override { return 0; }
    std::optional<ImMessage> latestMessage(const ImConversation&) override { return std::nullopt; }
    std::vector<ImMessage> loadMessagesBefore(const ImConversation&, std::int64_t, std::int64_t) override { return {}; }
    std::vector<ImMessage> loadAllMessages(const ImConversation&) override { return {}; }
    void markMessageRead(const ImConversation&, const std::string&) override {}
    void markAllMessagesRead(const ImConversation&) override {}
    void removeMessage(const ImConversation&, const std::string&) override {}
    // False tells the caller that the change was not stored.
    bool updateMessageExt(const ImMessage&) override { return false; }

    ImMessage sendMessage(const ImMessage& draft) override;
    // Takes the same path as a first send, so the message comes back marked as failed again.
    ImMessage resendMessage(const ImMessage& message) override { return sendMessage(message); }
    void fetchMessageAttachment(const ImMessage& message, FetchProgress, FetchCompletion completion) override;
    void fetchMessageThumbnail(const ImMessage& message, FetchCompletion completion) override;

    // The error is returned directly here, while stopRecordingAudio reports its own through the
    // completion.
    std::optional<ImError> startRecordingAudio() override { return ImError{kUnavailable}; }
    void stopRecordingAudio(RecordCompletion completion) override;
    void cancelRecordingAudio() override {}
    // Sharing fail with the buddy calls works because a PlayCompletion converts to a
    // BuddyCompletion; changing either signature affects both groups.
    void playAudio(const ImMessageBody&, PlayCompletion completion) override { fail(std::move(completion)); }
    void stopPlayingAudio() override {}
    bool isPlayingAudio() const override { return false; }
    void setProximitySensorEnabled(bool) override {}
    void switchAudioOutputDevice(int) override {}
    void playNewMessageSound() override {}
    void playVibration() override {}

    std::vector<ImBuddy> buddyList() const override { return {}; }
    void fetchBuddyList(BuddyListCompletion completion) override;
    void addBuddy(const std::string&, const std::string&, BuddyCompletion completion) override { fail(std::move(completion)); }
    void acceptBuddyRequest(const std::string&, BuddyCompletion completion) override { fail(std::move(completion)); }
    void rejectBuddyRequest(const std::string&, const std::string&, BuddyCompletion completion) override
    {
        fail(std::move(completion));
    }
    void removeBuddy(const std::string&, bool, BuddyCompletion completion) override { fail(std::move(completion)); }

    ImPushOptions pushOptions() const override { return pushOptions_; }
    // Replaces the options as a whole, so a caller changing one field should start from
    // pushOptions().
    void updatePushOptions(const ImPushOptions& options) override { pushOptions_ = options; }
    std::vector<std::string> ignoredGroupIds() const override { return ignoredGroups_; }
    // Replaces the list and does not merge: setting "a" and then "b" leaves only "b".
    void setIgnoredGroupIds(const std::vector<std::string>& groupIds) override { ignoredGroups_ = groupIds; }

    // Registration is kept so that add and remove behave as callers expect, but this class raises
    // no events of its own.
    void addListener(const std::shared_ptr<ImClientListener>& listener) override { listeners_.add(listener); }
    void removeListener(const ImClientListener* listener) override { listeners_.remove(listener); }

private:
    // Posts the shared error to the main loop; an empty completion is ignored.
    static void fail(BuddyCompletion completion);

    ImListenerList listeners_;
    bool autoLogin_ = false;
    ImPushOptions pushOptions_;
    std::vector<std::string> ignoredGroups_;
};

} // namespace svc
