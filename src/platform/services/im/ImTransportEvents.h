#pragma once

#include "platform/services/ImClientListener.h"

#include <optional>
#include <string>
#include <vector>

namespace svc {

// What a transport reports to the service that owns it, always on the main run loop (a transport whose
// network runs on a thread of its own posts each event there). Every operation is optional.
class ImTransportEvents {
public:
    virtual ~ImTransportEvents() = default;
    virtual void transportConnectionChanged(bool /*connected*/) {}
    // A message for the signed-in user: its id, sender, time, ext, bodies (attachments by remote path only);
    // `chatter` is the group of a group message, else empty.
    virtual void transportReceivedMessage(const ImMessage&) {}
    // The messages kept while the user was away are about to come, and have all come.
    virtual void transportOfflineDeliveryBegan() {}
    virtual void transportOfflineDeliveryEnded() {}
    virtual void transportBuddyRequest(const std::string& /*from*/, const std::optional<std::string>& /*message*/) {}
    virtual void transportBuddyAccepted(const std::string& /*userName*/) {}
    virtual void transportBuddyRejected(const std::string& /*userName*/, const std::string& /*reason*/) {}
    virtual void transportBuddyRemoved(const std::string& /*userName*/) {}
    // The whole roster: once the server told it on a connection, and again at every change after.
    virtual void transportRosterChanged(const std::vector<ImBuddy>&) {}
    // The account signed in somewhere else (this session is closed), or it was deleted on the server.
    virtual void transportLoggedInElsewhere() {}
    virtual void transportAccountRemoved() {}
};

} // namespace svc
