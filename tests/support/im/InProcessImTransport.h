#pragma once

#include "platform/services/im/ImTransport.h"

#include <functional>
#include <memory>
#include <string>

namespace testsupport {

class InProcessImServer;

// One client's connection to an in-process IM server: every call is handed to the server, and the
// server's answers and events arrive on the main run loop through `post`.
class InProcessImTransport : public svc::ImTransport, public std::enable_shared_from_this<InProcessImTransport> {
public:
    explicit InProcessImTransport(std::shared_ptr<InProcessImServer> server);

    void connect(const std::string& userName, const std::string& password, Done done) override;
    void disconnect(Done done) override;
    bool isConnected() const override { return !user_.empty(); }

    void send(const svc::ImMessage& message, Done done) override;
    // An error unless the server keeps an archive (`InProcessImServer::keepArchive`).
    void fetchArchive(const std::string& afterId, std::int64_t sinceMs, int most, ArchiveDone done) override;
    void fetchRoster(RosterDone done) override;
    void requestBuddy(const std::string& userName, const std::string& message, Done done) override;
    void acceptBuddy(const std::string& userName, Done done) override;
    void rejectBuddy(const std::string& userName, const std::string& reason, Done done) override;
    void removeBuddy(const std::string& userName, Done done) override;
    void upload(const std::filesystem::path& file, Progress progress, UploadDone done) override;
    void download(const std::string& remotePath, const std::filesystem::path& destination, Progress progress,
                  Done done) override;

    // For the server: the signed-in user, the end of the session, and events told later on the main loop.
    const std::string& user() const { return user_; }
    void setUser(std::string user) { user_ = std::move(user); }
    void post(std::function<void(svc::ImTransportEvents&)> event);
    static void answer(Done done, std::optional<svc::ImError> error);

private:
    std::shared_ptr<InProcessImServer> server_;
    std::string user_;
};

} // namespace testsupport
