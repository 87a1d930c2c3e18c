#pragma once

#include "platform/services/im/ImArchiveMarker.h"
#include "platform/services/im/ImTransport.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

// Catches up, at each connection, with what the server archived for the account after the place the store
// holds: page after page, oldest first, into the arrival path (which drops what is stored already), each page
// with the place it brings the account to, written with its messages. A text the server counted delivered but
// the device never stored (the application died with it on the way) lies after the place, and so comes again at
// the next connection. A place the archive no longer knows (expired) gives way to its time; a store without a
// place (a new home) starts at the archive's start. The texts this connection stored before the catch-up (those
// kept offline by the server, in archive order) are not fetched again: when the first thing archived after the
// place is the first of them (one small query), the place moves to the last of them and the catch-up goes on
// after it. Main thread only.
class ImArchiveCatchUp : public std::enable_shared_from_this<ImArchiveCatchUp> {
public:
    // Hands a page's messages, and the place they bring the account to, to the arrival path; `stored` runs once
    // they are all in the store (true) or when they could not be stored (false: the catch-up stops, to start
    // again at the next connection).
    using Store = std::function<void(std::vector<ImMessage> page, ImArchiveMarker place, std::function<void(bool stored)> stored)>;
    // The first and the last of the texts stored before the catch-up on this connection.
    struct Held {
        ImArchiveMarker first;
        ImArchiveMarker last;
    };
    // Messages asked for to learn what the archive holds first after the place.
    static constexpr int kProbe = 1;

    static std::shared_ptr<ImArchiveCatchUp> make(std::shared_ptr<ImTransport> transport, Store store);

    // Runs from `place` on (nothing: the archive's start); a run under way gives way to this one.
    void start(const std::optional<ImArchiveMarker>& place, const std::optional<Held>& held);
    // Ends the run under way (its connection is gone); what it stored stays.
    void stop();
    // Whether a run started on this connection (texts that come before it are held, see `Held`).
    bool started() const { return started_; }
    // Whether the run of this connection has come to the archive's end: a message that comes on after it (the
    // same connection) follows every archived one before it.
    bool caughtUp() const { return caughtUp_; }

private:
    ImArchiveCatchUp(std::shared_ptr<ImTransport> transport, Store store);
    void ask(const ImArchiveMarker& from, int most = ImTransport::kArchivePage);
    void answered(const ImArchiveMarker& from, ImArchivePage page, const std::optional<ImError>& error);
    void keep(std::vector<ImMessage> messages, const ImArchiveMarker& next, bool complete);
    void stored(unsigned run, const ImArchiveMarker& next, bool complete);

    std::shared_ptr<ImTransport> transport_;
    Store store_;
    unsigned run_ = 0; // answers of an earlier run are dropped
    bool started_ = false;
    bool caughtUp_ = false;
    std::optional<Held> held_; // while the probe is under way
};

} // namespace svc
