#pragma once

#include "platform/services/ImClientListener.h"
#include "platform/services/im/ImTransportEvents.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace svc {

// One page of the server's archive of the signed-in user's messages, oldest first (one's own among them):
// `last` is the archive id of the page's last message (empty when the page is empty), and `complete` says the
// archive holds nothing after it.
struct ImArchivePage {
    std::vector<ImMessage> messages;
    std::string last;
    bool complete = true;
};

// The wire below the IM service: one account's connection to an IM server, its messages, roster and
// attachment files. Every operation returns at once; its completion, and every event, arrives later on the
// main run loop, never inside the call. A transport knows nothing of the local message store.
class ImTransport {
public:
    using Done = std::function<void(std::optional<ImError>)>;
    using RosterDone = std::function<void(std::vector<ImBuddy>, std::optional<ImError>)>;
    using UploadDone = std::function<void(std::string remotePath, std::optional<ImError>)>;
    using Progress = std::function<void(double)>;
    using ArchiveDone = std::function<void(ImArchivePage, std::optional<ImError>)>;

    virtual ~ImTransport() = default;

    void setEvents(std::weak_ptr<ImTransportEvents> events) { events_ = std::move(events); }

    // Signs in; a wrong user name or password is an error. Messages kept for the user follow the completion.
    virtual void connect(const std::string& userName, const std::string& password, Done done) = 0;
    virtual void disconnect(Done done) = 0;
    virtual bool isConnected() const = 0;

    // Sends one message (its attachments already uploaded); the completion says whether the server took it.
    virtual void send(const ImMessage& message, Done done) = 0;

    // Messages asked for per page of the archive (the server may give fewer).
    static constexpr int kArchivePage = 250;
    // A page of the server's archive, at most `most` messages: those archived after the one of id `afterId`, or,
    // when that is empty, those archived since `sinceMs` (milliseconds since 1970; 0: the whole archive). An
    // error when the server keeps no archive, no longer knows `afterId`, or did not answer.
    virtual void fetchArchive(const std::string& afterId, std::int64_t sinceMs, int most, ArchiveDone done) = 0;

    virtual void fetchRoster(RosterDone done) = 0;
    // A subscription request with its message; accepting makes both sides friends.
    virtual void requestBuddy(const std::string& userName, const std::string& message, Done done) = 0;
    virtual void acceptBuddy(const std::string& userName, Done done) = 0;
    virtual void rejectBuddy(const std::string& userName, const std::string& reason, Done done) = 0;
    // Ends the friendship on the server; the other side hears of it.
    virtual void removeBuddy(const std::string& userName, Done done) = 0;

    // Puts a local file on the server; the completion gets the path others fetch it by.
    virtual void upload(const std::filesystem::path& file, Progress progress, UploadDone done) = 0;
    // Fetches a remote file into `destination` (written whole or not at all).
    virtual void download(const std::string& remotePath, const std::filesystem::path& destination, Progress progress,
                          Done done) = 0;

protected:
    // Tells the owner of an event, when it is still there.
    void report(const std::function<void(ImTransportEvents&)>& event) const
    {
        if (auto events = events_.lock()) event(*events);
    }

private:
    std::weak_ptr<ImTransportEvents> events_;
};

} // namespace svc
