#pragma once

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace schoolserver {

/// Sends the verification codes of the school server as text messages: runs a configured command with the
/// phone number and the code as its last two arguments, in the data folder, and takes an exit status of 0
/// as sent. The data folder's "server.json" names it: {"smsSender": ["/usr/local/bin/send-sms", "--gateway",
/// "..."]}. The command's output and error output are thrown away (either may hold the code, as its
/// arguments do); one that runs past `kTimeout` is killed and counts as not sent.
class SmsSender {
public:
    static constexpr const char* kConfigFile = "server.json";
    static constexpr std::chrono::seconds kTimeout{10};

    SmsSender(std::vector<std::string> command, std::filesystem::path folder);

    /// The sender configured in `folder`, or null when none is (or the configuration is not a list of texts).
    static std::shared_ptr<const SmsSender> configured(const std::filesystem::path& folder);

    bool send(const std::string& number, const std::string& code) const;

private:
    std::vector<std::string> command_;
    std::filesystem::path folder_;
};

}  // namespace schoolserver
