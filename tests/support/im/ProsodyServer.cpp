#include "support/im/ProsodyServer.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/im/XmppTransport.h"
#include "support/ProcessRun.h"
#include "support/TestPaths.h"
#include "support/WaitFor.h"
#include "support/im/StoreWrites.h"

#include <sstream>
#include <stdexcept>
#include <thread>

#include <unistd.h>

namespace testsupport {

namespace {

const std::string kScript = std::string(PARLORA_SOURCE_DIR) + "/scripts/im-server.sh";
constexpr std::chrono::seconds kCommandTimeout{60};
// How long the clients must be idle and the loop quiet before the server counts as settled.
constexpr auto kQuiet = std::chrono::milliseconds(250);

std::string valueOf(const std::string& output, const std::string& key)
{
    std::istringstream lines(output);
    std::string name, value;
    while (lines >> name >> value)
        if (name == key) return value;
    return {};
}

} // namespace

std::shared_ptr<ProsodyServer> ProsodyServer::start(const std::vector<int>& onlyPorts)
{
    std::shared_ptr<ProsodyServer> server(new ProsodyServer);
    const auto log = (server->dir_.path() / "im-server.log").string();
    std::string ports;
    for (const int port : onlyPorts) ports += (ports.empty() ? "" : " ") + std::to_string(port);
    const auto started = runProcess({"env", "IM_SERVER_OWNER=" + std::to_string(::getpid()), "IM_PORTS=" + ports,
                                     kScript, "start", (server->dir_.path() / "im").string()},
                                    kCommandTimeout, log);
    const std::string port = valueOf(started.output, "c2sPort"), http = valueOf(started.output, "httpPort");
    if (started.status != 0 || port.empty() || http.empty())
        throw std::runtime_error("the IM server (prosody) did not start; see " + log);
    server->settings_.host = "127.0.0.1";
    server->settings_.port = std::stoi(port);
    server->settings_.domain = valueOf(started.output, "domain");
    server->settings_.caFile = valueOf(started.output, "caFile");
    server->settings_.uploadUrl = "http://127.0.0.1:" + http + "/file_share/";
    server->httpPort_ = std::stoi(http);
    // A text counts as failed when the server has not confirmed it in time: on a loaded machine a real server may
    // take many seconds, and a stream that ends fails its texts at once anyway.
    server->settings_.sendTimeoutSeconds = static_cast<int>(kPatience.count());
    return server;
}

ProsodyServer::~ProsodyServer()
{
    senders_.clear();
    runProcess({kScript, "stop", (dir_.path() / "im").string()}, kCommandTimeout);
}

void ProsodyServer::run(const std::vector<std::string>& arguments) const
{
    const auto log = (dir_.path() / "im-server.log").string();
    std::vector<std::string> command = {"prosodyctl", "--config", configFile()};
    command.insert(command.end(), arguments.begin(), arguments.end());
    if (runProcess(command, kCommandTimeout, log).status != 0)
        throw std::runtime_error("prosodyctl " + arguments.front() + " failed; see " + log);
}

void ProsodyServer::addAccount(const std::string& userName, const std::string& password)
{
    // Through the running server (its admin console), the only writer of its SQLite store.
    run({"shell", "user", "create", userName + "@" + settings_.domain, password});
    passwords_[userName] = password;
}

void ProsodyServer::deleteAccount(const std::string& userName)
{
    run({"shell", "user", "delete", userName + "@" + settings_.domain});
    passwords_.erase(userName);
}

std::shared_ptr<svc::ImTransport> ProsodyServer::makeTransport(const svc::XmppSettings& settings)
{
    auto transport = svc::XmppTransport::make(settings);
    clients_.push_back(transport);
    return transport;
}

// The sender is a session of its own, on a resource of its own, that leaves once the server has taken the
// message: on the clients' resource it would take over a test's client of the same user (and be taken over by
// it), and a sender left signed in comes back by itself after a restart, on the real clock.
void ProsodyServer::sendAs(const std::string& from, const svc::ImMessage& message)
{
    svc::XmppSettings own = settings_;
    own.resource = "sender-" + std::to_string(senders_.size() + 1);
    auto sender = makeTransport(own);
    senders_.push_back(sender);
    svc::ImMessage stamped = message;
    if (stamped.messageId.empty()) stamped.messageId = from + "-" + std::to_string(senders_.size());
    if (stamped.bodies.empty()) stamped.bodies = {svc::ImMessageBody::textBody(stamped.text)};
    stamped.text = stamped.bodies.back().text;
    std::weak_ptr<svc::ImTransport> weak = sender;
    sender->connect(from, passwords_.at(from), [weak, stamped](std::optional<svc::ImError> error) {
        auto live = weak.lock();
        if (!live || error) return;
        live->send(stamped, [weak](std::optional<svc::ImError>) {
            if (auto sent = weak.lock()) sent->disconnect(nullptr);
        });
    });
}

void ProsodyServer::settle(fnd::RunLoop& loop)
{
    const auto idle = [this] {
        for (const auto& weak : clients_)
            if (auto client = std::dynamic_pointer_cast<svc::XmppTransport>(weak.lock()); client && client->busy())
                return false;
        return storeWritesDone();
    };
    // Clients that are busy keep it going, up to the tests' patience: a login on a loaded machine may take many
    // seconds. One that tries a server out of reach again is idle between its tries.
    const auto deadline = std::chrono::steady_clock::now() + kPatience;
    auto quietSince = std::chrono::steady_clock::now();
    while (std::chrono::steady_clock::now() < deadline) {
        if (loop.runOnce() > 0 || !idle())
            quietSince = std::chrono::steady_clock::now();
        else if (std::chrono::steady_clock::now() - quietSince >= kQuiet)
            return;
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(1)); // polling the clients, not timing
    }
}

void ProsodyServer::restart()
{
    const auto log = (dir_.path() / "im-server.log").string();
    if (runProcess({"env", "IM_SERVER_OWNER=" + std::to_string(::getpid()), kScript, "restart", (dir_.path() / "im").string()},
                   kCommandTimeout, log)
            .status != 0)
        throw std::runtime_error("the IM server did not start again; see " + log);
}

void ProsodyServer::setReachable(bool reachable)
{
    if (reachable) return restart();
    const auto log = (dir_.path() / "im-server.log").string();
    if (runProcess({kScript, "pause", (dir_.path() / "im").string()}, kCommandTimeout, log).status != 0)
        throw std::runtime_error("the IM server did not stop; see " + log);
}

void ProsodyServer::failNextSend() { throw std::logic_error("a real server takes no send faults"); }
void ProsodyServer::failNextUpload() { throw std::logic_error("a real server takes no upload faults"); }
void ProsodyServer::failNextDownload() { throw std::logic_error("a real server takes no download faults"); }
void ProsodyServer::dropConnection(const std::string&) { throw std::logic_error("a real server drops no connection on demand"); }

} // namespace testsupport
