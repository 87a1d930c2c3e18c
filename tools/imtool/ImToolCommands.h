#pragma once

#include "imtool/ImToolAccounts.h"
#include "imtool/ImToolSession.h"
#include "platform/services/im/XmppSettings.h"

#include <chrono>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace imtool {

/// The options of one run besides the command: who acts, and for `receive` what it waits for and how long.
struct ImToolOptions {
    std::string as;
    std::optional<std::string> expect;
    std::optional<std::chrono::seconds> timeout;
};

/// imtool's commands, each on freshly signed-in sessions of the data folder's accounts. Results go to `out`
/// as JSON lines; failures throw ImToolError, a wrong command line std::invalid_argument.
class ImToolCommands {
public:
    ImToolCommands(ImToolAccounts accounts, svc::XmppSettings settings, std::ostream& out);

    /// Runs `command` (its name and arguments); returns the exit status (1: the expected text never came).
    int run(const std::vector<std::string>& command, const ImToolOptions& options);

private:
    std::shared_ptr<ImToolSession> signIn(const std::string& user, const ImToolOptions& options) const;
    std::chrono::seconds timeout(const ImToolOptions& options) const;
    void sent(const svc::ImMessage& message);
    int send(const ImToolOptions& options, const std::string& to, const svc::ImMessage& draft);
    int sendMany(const ImToolOptions& options, const std::string& to, const std::string& count, const std::string& text);
    svc::ImMessage picture(const std::string& to, const std::string& file) const;
    svc::ImMessage voice(const std::string& to, const std::string& wav) const;
    svc::ImMessage notice(const std::string& to, const std::string& kind, const std::string& json) const;
    int request(const ImToolOptions& options, const std::string& to, const std::string& message);
    int accept(const ImToolOptions& options, const std::string& from);
    int befriend(const ImToolOptions& options, const std::string& a, const std::string& b);
    int receive(const ImToolOptions& options);

    ImToolAccounts accounts_;
    svc::XmppSettings settings_;
    std::ostream& out_;
};

} // namespace imtool
