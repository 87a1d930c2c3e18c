/*
 * Turns the callbacks of an IM client into a record that a test can read back. Nearly every
 * callback adds one line to `events` through `add`, so the lines stand in the order the callbacks
 * came. Sent and received messages are also copied whole before their line is added. Download
 * progress and the buddy list add no line and are read from their own fields.
 */
#pragma once

#include "platform/services/ImClientListener.h"

#include <algorithm>
#include <string>
#include <vector>

namespace testsupport {

// Writes down the IM events it hears as short lines ("received lucy: hello", "sent 3", "offline end",
// "buddy request lucy: Lucy|1", ...) and keeps the messages, so a test can check what came and in what order.
class RecordingImListener : public svc::ImClientListener {
public:
    std::vector<std::string> events;
    std::vector<svc::ImMessage> received;
    std::vector<svc::ImMessage> sent;
    std::vector<double> progress;
    std::vector<svc::ImBuddy> buddies;

    // Compares whole lines: "received lucy" does not find "received lucy: hello".
    bool heard(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }
    std::size_t count(const std::string& event) const { return std::count(events.begin(), events.end(), event); }

    void didAutoLogin(const std::optional<svc::ImError>& error) override { add(error ? "auto login failed" : "auto login"); }
    void willAutoLogin() override { add("will auto login"); }
    void didConnectionStateChanged(std::uint64_t state) override { add("connection " + std::to_string(state)); }
    void didLoginFromOtherDevice() override { add("logged in elsewhere"); }
    void didRemovedFromServer() override { add("removed from the server"); }
    void didSendMessage(const svc::ImMessage& message, const std::optional<svc::ImError>&) override
    {
        sent.push_back(message);
        // The line holds the numeric value of the state, so expected texts in tests change if
        // those values are renumbered. The error is not recorded.
        add("sent " + std::to_string(static_cast<int>(message.deliveryState)));
    }
    void didReceiveMessage(const svc::ImConversation& conversation, const svc::ImMessage& message) override
    {
        received.push_back(message);
        // The name comes from the conversation, not from a field of the message.
        add("received " + conversation.chatter + ": " + message.text);
    }
    void didUnreadMessagesCountChanged() override { add("unread changed"); }
    void willReceiveOfflineMessages() override { add("offline begin"); }
    void didFinishedReceiveOfflineMessages() override { add("offline end"); }
    void didMessageAttachmentsStatusChanged(const svc::ImMessage&, const std::optional<svc::ImError>& error) override
    {
        add(error ? "attachment failed" : "attachment changed");
    }
    // Leaves no line, so its order relative to the other events is not known afterwards.
    void didFetchingMessageAttachment(const svc::ImMessage&, double done) override { progress.push_back(done); }
    void didReceiveBuddyRequest(const std::string& userName, const std::optional<std::string>& message) override
    {
        // Without a message there is no colon ("buddy request lucy"); a message that is present
        // but empty still gives "buddy request lucy: ".
        add("buddy request " + userName + (message ? ": " + *message : ""));
    }
    // Each list replaces the one before, so only the latest can be checked.
    void didUpdateBuddyList(const std::vector<svc::ImBuddy>& list) override { buddies = list; }
    void didAcceptedByBuddy(const std::string& userName) override { add("accepted by " + userName); }
    void didRejectedByBuddy(const std::string& userName, const std::string& reason) override
    {
        // The colon is written even when the reason is empty.
        add("rejected by " + userName + ": " + reason);
    }
    void didRemovedByBuddy(const std::string& userName) override { add("removed by " + userName); }
    void didInterruptRecording() override { add("recording interrupted"); }
    void proximitySensorChanged(bool near) override { add(near ? "proximity near" : "proximity far"); }

private:
    void add(std::string event) { events.push_back(std::move(event)); }
};

} // namespace testsupport
