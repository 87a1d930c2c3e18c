#pragma once

#include "schoolserver/DeviceTokens.h"
#include "schoolserver/FileCache.h"
#include "schoolserver/ImRegistrar.h"
#include "schoolserver/PasswordBrake.h"
#include "schoolserver/SchoolServer.h"
#include "schoolserver/UploadReceiver.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace schoolserver {

/// The local school server's answers, read from a data folder:
///   webcall/ACTION.json         the reply to ACTION
///   webcall/ACTION/PARA.json    the reply to ACTION when its last parameter is PARA (the book
///                               of a lesson list, the lesson of a package)
///   webcall/ACTION/PARA.bin     a file answer to ACTION for PARA, honouring "Range" (packages)
///   accounts.json               the accounts (`AccountStore`, clear-text passwords rewritten as hashes at the
///                               start), with their "reply" and "refused": the login action "parloraLogin",
///                               slowed after repeated failures (`PasswordBrake`, shared with the account
///                               actions that check a password): a braked login is answered with the result
///                               `kWaitResult` and "retryAfter", the seconds to wait. A login's parameters
///                               are [domain, user, password, device token]; a right one answers the account's
///                               "reply" with a "deviceToken" (`DeviceTokens`, kept in device-tokens.json): the
///                               device presents it with its next logins, which a count of their own brakes
///   server.json                 the server's own settings: {"smsSender": [command...]} (`SmsSender`)
///   files/PATH                  plain files by path (covers, banners, analysis archives)
///   received/                   uploads (below the device and zip name) and score reports
/// The server also answers the about page at kAboutPath. Replies are served as written (the servers' single-quoted JSON) with "${base}" replaced by
/// the server's own address. Actions without data keep answering 404. No request name leaves
/// the folder; one log line tells each action and its status, never a password, envelope or
/// signature. The folder is made the server's user's only (0700); what the sites keep are state files
/// (`StateFile`), kept uploads within the configured quota (`UploadQuota`). Files are served with an ETag and a
/// Last-Modified; uploads refused before a handler are logged; an upload whose announced length does not fit the
/// quota is refused before its body is read, and the room of one that fits is taken as its bytes arrive; spooled
/// files and half-unpacked uploads an earlier run left are removed; received/ is the server's user's only too.
class DataSite {
public:
    using Log = std::function<void(const std::string& line)>;

    static constexpr const char* kUploadPath = "/estore/upload/upload!uploadMp3Record2.action";
    /// The product's about page (the "关于我们" row of the settings).
    static constexpr const char* kAboutPath = "/about/";
    /// The login's result when the account's password may not be checked yet.
    static constexpr int kWaitResult = -4;

    DataSite(std::filesystem::path folder, std::string signingConstant, Log log);

    /// Registers the folder's actions, files and the upload with `server`.
    void install(SchoolServer& server);
    /// Before `install`: quick registrations also make the pupil's IM account through `im`.
    void setImRegistrar(std::shared_ptr<const ImRegistrar> im) { im_ = std::move(im); }
    /// Before `install`: the clock the brakes and the codes' lifetime are measured by (tests).
    void setClock(PasswordBrake::Clock clock);

    /// The file below `root` that a request path or name names, or nullopt when it would leave
    /// `root` or is not a regular file.
    /// `text` with every `from` made `to` (the replies' "${base}").
    static std::string replaced(std::string text, const std::string& from, const std::string& to);
    static std::optional<std::filesystem::path> fileBelow(const std::filesystem::path& root, const std::string& name);

private:
    SchoolServer::Reply answerAction(const SchoolServer::Request& request) const;
    SchoolServer::Reply answerLogin(const SchoolServer::Request& request) const;
    SchoolServer::Reply answerFile(const SchoolServer::Request& request) const;
    SchoolServer::Reply answerUpload(const SchoolServer::Request& request) const;
    bool keepScore(const SchoolServer::Request& request) const;
    std::optional<std::string> readReply(const std::filesystem::path& file) const;
    SchoolServer::Reply logged(const std::string& what, SchoolServer::Reply reply) const;

    std::filesystem::path folder_;
    UploadQuota quota_;
    UploadReceiver receiver_;
    std::shared_ptr<PasswordBrake> brake_ = std::make_shared<PasswordBrake>();
    std::unique_ptr<DeviceTokens> tokens_;
    PasswordBrake::Clock clock_;
    mutable FileCache files_;
    Log log_;
    std::function<std::string()> base_;
    std::shared_ptr<const ImRegistrar> im_;
};

}  // namespace schoolserver
