#pragma once

#include "platform/services/im/XmppSettings.h"
#include "support/TempDir.h"
#include "support/im/ImTestServer.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testsupport {

// A real XMPP server for tests: a prosody of its own, started by scripts/im-server.sh in a temporary folder
// (loopback, free ports, a throwaway CA) and stopped with the object, or by the script's watcher when the
// test process dies first. Its clients are `svc::XmppTransport`s that trust only that CA.
class ProsodyServer : public ImTestServer {
public:
    // Starts the server, on ports chosen among `onlyPorts` when given; throws std::runtime_error when it cannot (a
    // test then fails, it is not skipped).
    static std::shared_ptr<ProsodyServer> start(const std::vector<int>& onlyPorts = {});
    ~ProsodyServer() override;

    void addAccount(const std::string& userName, const std::string& password) override;
    void deleteAccount(const std::string& userName) override;
    std::shared_ptr<svc::ImTransport> makeTransport() override { return makeTransport(settings_); }
    // A client with other settings (another CA, plain allowed), waited for by `settle` like the others.
    std::shared_ptr<svc::ImTransport> makeTransport(const svc::XmppSettings& settings);
    void sendAs(const std::string& from, const svc::ImMessage& message) override;
    // Runs the main loop until every client is idle and nothing has come for a moment (real I/O).
    void settle(fnd::RunLoop& loop) override;
    bool clientsRetryInRealTime() const override { return true; }
    // A real server takes no faults on demand; these throw std::logic_error.
    void failNextSend() override;
    void failNextUpload() override;
    void failNextDownload() override;
    void dropConnection(const std::string& userName) override;
    // Stops the server (keeping its data and its ports, which no other server of the tests takes meanwhile), or
    // starts it again on the same ports.
    void setReachable(bool reachable) override;

    // Stops the server and starts it again on the same ports and data; clients see their streams drop.
    void restart();
    // Connection settings for a client of this server.
    svc::XmppSettings settings() const { return settings_; }
    // The port of its HTTP service (the upload).
    int httpPort() const { return httpPort_; }
    const std::filesystem::path& folder() const { return dir_.path(); }
    std::string configFile() const { return (dir_.path() / "im" / "prosody.cfg.lua").string(); }

private:
    ProsodyServer() = default;
    void run(const std::vector<std::string>& arguments) const;

    TempDir dir_{"parlora-prosody"};
    svc::XmppSettings settings_;
    int httpPort_ = 0;
    std::map<std::string, std::string> passwords_;
    std::vector<std::weak_ptr<svc::ImTransport>> clients_;
    std::vector<std::shared_ptr<svc::ImTransport>> senders_;
};

} // namespace testsupport
