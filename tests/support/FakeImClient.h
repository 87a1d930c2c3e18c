/*
 * Stands in for the IM service in tests, with its state held in plain members that a test fills
 * and reads. Actions such as logins, logoffs and removals leave a line in the call record, while
 * reads such as loading messages or counting unread ones leave none. A login only queues its
 * completion; the test decides when it ends, and the answer then arrives through the main run
 * loop, so that loop has to run before a completion is seen. Conversations are looked up by
 * chatter, and changes are made in the scripted data itself, so later reads see them.
 */
#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/services/ImClient.h"
#include "platform/services/ImListenerList.h"
#include "platform/services/UnavailableImClient.h"

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace testsupport {

// A scriptable IM client. It records every call in `calls` (and hands each to `onCall`, so a test can
// interleave them with its own events); logins wait until the test finishes them with `finishLogin`;
// conversations and their messages are data the test sets. What it does not script (sending, buddies,
// fetches) fails as on the desktop.
class FakeImClient : public svc::UnavailableImClient {
public:
    struct ScriptedConversation {
        svc::ImConversation conversation;
        std::vector<svc::ImMessage> messages; // oldest first
    };

    std::vector<std::string> calls;
    // Runs in the middle of the recorded call, after its line is in calls but before the call
    // takes effect. During "login x", for instance, that login is not yet waiting, so finishLogin
    // cannot finish it from here.
    std::function<void(const std::string&)> onCall;

    // The login's result once finished: success with this user name, or failure.
    bool loginSucceeds = true;
    std::optional<svc::ImError> importError;
    // Their order is the order in which loadAllConversations returns them. If two share a chatter,
    // lookups use the first.
    std::vector<ScriptedConversation> conversations;

    std::string lastUserName, lastPassword;
    bool autoLoginEnabled = true;

    void login(const std::string& userName, const std::string& password, LoginCompletion completion) override
    {
        record("login " + userName);
        lastUserName = userName;
        lastPassword = password;
        pendingLogins_.push_back(std::move(completion));
    }
    bool hasPendingLogin() const { return !pendingLogins_.empty(); }
    // Posts the completion of the oldest waiting login to the main loop, with the scripted result.
    void finishLogin()
    {
        // Finishing with no login waiting does nothing, so no completion is posted.
        if (pendingLogins_.empty()) return;
        auto completion = std::move(pendingLogins_.front());
        pendingLogins_.erase(pendingLogins_.begin());
        // The outcome is fixed now; changing loginSucceeds before the main loop runs no longer
        // affects this login.
        const bool succeeds = loginSucceeds;
        // The client counts as logged in from here on, before the completion has run.
        if (succeeds) loginUserName_ = lastUserName;
        const std::string name = lastUserName;
        // The task holds its own copies and no pointer to this client, so it can still run after
        // the client is gone.
        fnd::RunLoop::main()->post([completion = std::move(completion), succeeds, name] {
            if (!completion) return;
            if (succeeds)
                completion(svc::ImLoginInfo{name}, std::nullopt);
            else
                completion(std::nullopt, svc::ImError{"login refused"});
        });
    }

    void registerSDK(const std::string& appKey, const std::string& pushName) override
    {
        record("register " + appKey + " " + pushName);
    }
    void setIsAutoFetchBuddyList(bool enabled) override { record(enabled ? "autoFetchBuddyList on" : "autoFetchBuddyList off"); }
    void applicationDidFinishLaunching(const nlohmann::json& options) override { record("launch " + options.dump()); }
    void applicationEvent(svc::ImApplicationEvent event) override
    {
        record("event " + std::to_string(static_cast<int>(event)));
    }

    void setAutoLoginEnabled(bool enabled) override
    {
        record(enabled ? "autoLogin on" : "autoLogin off");
        autoLoginEnabled = enabled;
    }
    bool isAutoLoginEnabled() const override { return autoLoginEnabled; }
    std::optional<svc::ImError> importDataToNewDatabase() override
    {
        record("import");
        return importError;
    }
    void loadDataFromDatabase() override { record("load"); }
    // There is no separate flag: the name is filled by a successful finishLogin and emptied by
    // logoff.
    bool isLoggedIn() const override { return !loginUserName_.empty(); }
    std::string loginUserName() const override { return loginUserName_; }
    // The user is logged out at once and only the completion waits for the main loop. Unbinding
    // the token changes nothing but the recorded line, and logins still waiting stay in the queue.
    void logoff(bool unbindDeviceToken, LogoffCompletion completion) override
    {
        record(unbindDeviceToken ? "logoff unbind" : "logoff");
        loginUserName_.clear();
        fnd::RunLoop::main()->post([completion = std::move(completion)] {
            if (completion) completion(std::nullopt);
        });
    }

    std::vector<svc::ImConversation> loadAllConversations() override
    {
        std::vector<svc::ImConversation> all;
        for (const auto& scripted : conversations) all.push_back(scripted.conversation);
        return all;
    }
    std::int64_t unreadMessagesCount(const svc::ImConversation& conversation) override
    {
        const auto& messages = find(conversation).messages;
        return std::count_if(messages.begin(), messages.end(), [](const svc::ImMessage& m) { return !m.isRead; });
    }
    // The last argument is ignored: the result is always taken from the end of the list, oldest
    // first, so a second call returns the same messages and not earlier ones.
    std::vector<svc::ImMessage> loadMessagesBefore(const svc::ImConversation& conversation, std::int64_t count,
                                                   std::int64_t) override
    {
        const auto& messages = find(conversation).messages;
        // The count is held between 0 and the number of messages: asking for 20 of 3 gives 3, and
        // -1 gives none. Without this the iterator below would leave the vector.
        const auto n = std::min<std::int64_t>(std::max<std::int64_t>(count, 0), messages.size());
        return {messages.end() - n, messages.end()};
    }
    std::vector<svc::ImMessage> loadAllMessages(const svc::ImConversation& conversation) override
    {
        return find(conversation).messages;
    }
    // The call is recorded even when the id is unknown, in which case no message changes.
    void markMessageRead(const svc::ImConversation& conversation, const std::string& messageId) override
    {
        record("markRead " + messageId);
        for (auto& message : find(conversation).messages)
            if (message.messageId == messageId) message.isRead = true;
    }
    std::optional<svc::ImMessage> latestMessage(const svc::ImConversation& conversation) override
    {
        const auto& messages = find(conversation).messages;
        if (messages.empty()) return std::nullopt;
        return messages.back();
    }
    void removeMessage(const svc::ImConversation& conversation, const std::string& messageId) override
    {
        record("removeMessage " + messageId);
        auto& messages = find(conversation).messages;
        messages.erase(std::remove_if(messages.begin(), messages.end(),
                                      [&](const svc::ImMessage& m) { return m.messageId == messageId; }),
                       messages.end());
    }
    // The messages are stored inside the conversation and go with it in both cases; deleteMessages
    // shows only in the record. The result is false when no conversation has this chatter.
    bool removeConversation(const std::string& chatter, bool deleteMessages) override
    {
        record(std::string("removeConversation ") + chatter + (deleteMessages ? " with messages" : ""));
        const auto before = conversations.size();
        conversations.erase(std::remove_if(conversations.begin(), conversations.end(),
                                           [&](const ScriptedConversation& c) { return c.conversation.chatter == chatter; }),
                            conversations.end());
        return conversations.size() != before;
    }
    // Whether the scripted message is still unread.
    bool isUnread(const std::string& messageId) const
    {
        for (const auto& scripted : conversations)
            for (const auto& message : scripted.messages)
                if (message.messageId == messageId) return !message.isRead;
        // An unknown id gives the same answer as a read message, so a mistyped id in a test looks
        // like a read one.
        return false;
    }

    void addListener(const std::shared_ptr<svc::ImClientListener>& listener) override { listeners_.add(listener); }
    void removeListener(const svc::ImClientListener* listener) override { listeners_.remove(listener); }
    // Tells every listener of an event, e.g. fire([](auto& l) { l.didUnreadMessagesCountChanged(); }).
    void fire(const std::function<void(svc::ImClientListener&)>& event) { listeners_.notify(event); }

private:
    void record(const std::string& call)
    {
        calls.push_back(call);
        if (onCall) onCall(call);
    }
    // Returns a reference into the scripted data so that callers can change it; it must not be
    // kept while conversations are added or removed.
    ScriptedConversation& find(const svc::ImConversation& conversation)
    {
        for (auto& scripted : conversations)
            if (scripted.conversation.chatter == conversation.chatter) return scripted;
        // An unknown chatter gets an empty conversation instead of an error. It is shared and
        // emptied on each such lookup, so nothing written to it lasts.
        static ScriptedConversation none;
        none = {};
        return none;
    }

    // Oldest first: login appends and finishLogin takes from the front.
    std::vector<LoginCompletion> pendingLogins_;
    std::string loginUserName_;
    svc::ImListenerList listeners_;
};

} // namespace testsupport
