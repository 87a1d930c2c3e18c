#pragma once

#include "platform/foundation/RunLoop.h"
#include "platform/services/ImMessage.h"
#include "platform/services/im/ImTransport.h"
#include "support/im/StoreWrites.h"

#include <memory>
#include <string>

namespace testsupport {

// An IM server that tests run the IM service against, with what the tests need beyond a client's reach:
// accounts, messages from accounts no client signs in as (the school's notice sender), and faults on
// demand. Each transport it makes is one client's connection; several may be signed in at once.
class ImTestServer {
public:
    virtual ~ImTestServer() = default;

    virtual void addAccount(const std::string& userName, const std::string& password) = 0;
    // The signed-in session (if any) hears that it was removed from the server.
    virtual void deleteAccount(const std::string& userName) = 0;
    virtual std::shared_ptr<svc::ImTransport> makeTransport() = 0;
    // Sends `message` (receiver in `chatter`) as `from`, who needs no client of their own.
    virtual void sendAs(const std::string& from, const svc::ImMessage& message) = 0;

    // Runs what the clients posted, and what that posts, until nothing more comes; the clock stays.
    virtual void settle(fnd::RunLoop& loop) { settleLoop(loop, 1000); }

    // Faults: the next message sent, the next upload or the next download fails; the user's connection
    // drops (messages for them wait until they sign in again).
    virtual void failNextSend() = 0;
    virtual void failNextUpload() = 0;
    virtual void failNextDownload() = 0;
    virtual void dropConnection(const std::string& userName) = 0;
    // A server out of reach (stopped, for a real one): connects fail as unreachable until it is back.
    virtual void setReachable(bool reachable) = 0;
    // Whether its clients time their tries again on the real clock rather than the run loop's (a real server's
    // clients do: the test's clock does not move them).
    virtual bool clientsRetryInRealTime() const { return false; }
};

} // namespace testsupport
