#pragma once

#include "platform/services/im/ImAccountSettings.h"
#include "platform/services/im/ImTransport.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

// Catches up, at each connection, with what the server archived for the account after the last archived message
// the device stored: page after page, oldest first, into the arrival path (which drops what is stored already,
// as the texts the server also kept offline or passed on live). The account's marker moves on only once a page is
// in the store, so a text the server counted delivered but the device never stored (the application died with it
// on the way) comes again at the next connection. A marker the archive no longer knows (expired) gives way to
// its time. A device without a marker follows the archive from its first sign-in on. Once caught up, the texts
// that come live on the same connection move the marker on as they are stored, so that the next catch-up starts
// after them. Main thread only.
class ImArchiveCatchUp : public std::enable_shared_from_this<ImArchiveCatchUp> {
public:
    // Hands a page's messages to the arrival path; `stored` runs once they are all in the store (true) or when
    // they could not be stored (false: the catch-up stops, to start again at the next connection).
    using Store = std::function<void(std::vector<ImMessage> page, std::function<void(bool stored)> stored)>;

    static std::shared_ptr<ImArchiveCatchUp> make(std::shared_ptr<ImTransport> transport, std::string user, Store store);

    // Runs from the marker on (a run under way gives way to this one).
    void start();
    // Ends the run under way (its connection is gone); what it stored stays marked.
    void stop();
    // Whether the run of this connection has come to the archive's end: a message that comes on after it (the
    // same connection) follows every archived one before it.
    bool caughtUp() const { return caughtUp_; }
    // A message that came after the catch-up, and every one before it, is in the store: the marker moves to it.
    void storedLive(const ImArchiveMarker& marker);

private:
    ImArchiveCatchUp(std::shared_ptr<ImTransport> transport, std::string user, Store store);
    void ask(const ImArchiveMarker& from);
    void answered(const ImArchiveMarker& from, ImArchivePage page, const std::optional<ImError>& error);
    void stored(unsigned run, const ImArchiveMarker& next, bool complete);

    std::shared_ptr<ImTransport> transport_;
    std::string user_;
    Store store_;
    unsigned run_ = 0; // answers of an earlier run are dropped
    bool caughtUp_ = false;
};

} // namespace svc
