#pragma once

#include "platform/services/ImMessage.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace svc {

// What the IM service reports after a successful sign-in.
struct ImLoginInfo {
    std::string userName;
};

// A failure; `code` is the service's number for it where one exists (1032: a recording never started,
// `kImServerUnreachable`: the IM server could not be reached).
struct ImError {
    std::string description;
    int code = 0;
};

// A connection that failed on the way to the server (not a refused login): the service tries again.
inline constexpr int kImServerUnreachable = 1001;

// One conversation of the signed-in IM user, named by the other side (a user or a group).
struct ImConversation {
    std::string chatter;
    bool isGroup = false;
};

// Follow states of a buddy: none, the pupil follows them, they follow the pupil, both (friends).
enum class ImFollowState { None = 0, Following = 1, FollowedBy = 2, Both = 3 };

// One entry of the signed-in user's buddy list; a friend's follow state is not `None`.
struct ImBuddy {
    std::string userName;
    ImFollowState followState = ImFollowState::None;
    friend bool operator==(const ImBuddy&, const ImBuddy&) = default;
};

// Connection states of `didConnectionStateChanged`: connected; down, with no try due; down, and being made
// (a try under way, or a try again due after a wait).
inline constexpr std::uint64_t kImConnected = 0;
inline constexpr std::uint64_t kImDisconnected = 1;
inline constexpr std::uint64_t kImConnecting = 2;

// Listener of the IM service's events; every operation is optional. Called on the main loop.
class ImClientListener {
public:
    virtual ~ImClientListener() = default;
    // Sign-in.
    virtual void willAutoLogin() {}
    virtual void didAutoLogin(const std::optional<ImError>&) {}
    virtual void didLoginWithInfo(const std::optional<ImLoginInfo>&, const std::optional<ImError>&) {}
    virtual void didLogoff(const std::optional<ImError>&) {}
    virtual void didBindDeviceWithError(const std::optional<ImError>&) {}
    virtual void didConnectionStateChanged(std::uint64_t /*state*/) {}
    virtual void didLoginFromOtherDevice() {}
    virtual void didRemovedFromServer() {}
    // Messages and conversations.
    virtual void didSendMessage(const ImMessage&, const std::optional<ImError>&) {}
    virtual void didReceiveMessage(const ImConversation&, const ImMessage&) {}
    // Messages that came together, stored already, oldest first; by default each is told alone as above. A
    // listener that recounts or redraws per message does it once here instead.
    virtual void didReceiveMessages(const std::vector<ImMessage>& messages)
    {
        for (const auto& message : messages) didReceiveMessage({message.chatter, message.isGroup}, message);
    }
    virtual void didReceiveCmdMessage(const ImMessage&) {}
    virtual void didUnreadMessagesCountChanged() {}
    virtual void willReceiveOfflineMessages() {}
    virtual void didFinishedReceiveOfflineMessages() {}
    virtual void didFinishedReceiveOfflineCmdMessages() {}
    virtual void didUpdateConversationList() {}
    virtual void didMessageAttachmentsStatusChanged(const ImMessage&, const std::optional<ImError>&) {}
    // An attachment fetch went on: `progress` from 0 to 1.
    virtual void didFetchingMessageAttachment(const ImMessage&, double /*progress*/) {}
    // Buddies. A friend request from `userName`, with its message when it has one.
    virtual void didReceiveBuddyRequest(const std::string& /*userName*/, const std::optional<std::string>& /*message*/) {}
    virtual void didUpdateBuddyList(const std::vector<ImBuddy>&) {}
    virtual void didAcceptedByBuddy(const std::string& /*userName*/) {}
    virtual void didRejectedByBuddy(const std::string& /*userName*/, const std::string& /*reason*/) {}
    virtual void didRemovedByBuddy(const std::string& /*userName*/) {}
    // The device side: a recording cut off (by a call, say), the proximity sensor's state.
    virtual void didInterruptRecording() {}
    virtual void proximitySensorChanged(bool /*near*/) {}
};

} // namespace svc
