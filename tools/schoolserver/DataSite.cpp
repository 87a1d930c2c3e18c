/*
 * Answers the school server's requests from one data folder: prepared replies under webcall,
 * downloads under files, logins against the accounts, and uploads and score reports into received.
 * install prepares the folder and registers handlers that capture this, so the object must live as
 * long as the server may call them. Paths to read that come from a request pass through fileBelow,
 * which keeps them inside their root. Logins go through the brake before the password is checked,
 * under a key for the account or for a known device.
 */
#include "schoolserver/DataSite.h"

#include "schoolserver/AccountSite.h"
#include "schoolserver/AccountStore.h"
#include "schoolserver/DeviceTokens.h"
#include "schoolserver/DubbingSite.h"
#include "schoolserver/ExamsSite.h"
#include "schoolserver/FriendsSite.h"
#include "schoolserver/HomeworkSite.h"
#include "schoolserver/SmsSender.h"
#include "schoolserver/StaleFiles.h"
#include "schoolserver/StateFile.h"
#include "schoolserver/VocabularySite.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <atomic>
#include <ctime>
#include <set>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

const char* const kLoginAction = "parloraLogin";
// Score reports whose parameters are kept under received/scores.
const std::set<std::string> kKeptScores = {"multiScore", "listenScore2"};
// Where a score report carries the pupil's password: never kept.
constexpr std::size_t kPasswordParameter = 2;

const char* const kAboutPage =
    "<!DOCTYPE html><html lang=\"zh\"><head><meta charset=\"utf-8\"><title>关于 Parlora</title></head><body>"
    "<h1>Parlora</h1><p>Parlora 陪小学生练习英语口语：跟读课文并得到发音评分，完成作业，听力、听写、单词、考试和配音。</p>"
    "<p>本页由学校服务器提供。</p></body></html>";

// `reply` (a single-quoted JSON object) with `name` set to `value`, when the value is made of letters and digits
// only (it goes into the reply as it is): the account's own IM password, the device's login token.
std::string withPlainField(std::string reply, const std::string& name, const std::string& value)
{
    const bool plain = !value.empty() && std::all_of(value.begin(), value.end(), [](unsigned char c) {
        return std::isalnum(c) != 0;
    });
    // The field goes before the last brace: {'a':'1'} becomes {'a':'1','imPassword':'x'}, while {}
    // gets no leading comma. A reply without a closing brace, or a value that is not plain, leaves
    // the text unchanged.
    const auto end = reply.find_last_of('}');
    if (!plain || end == std::string::npos) return reply;
    const bool empty = reply.find_first_not_of(" \t\n", reply.find('{') + 1) == end;
    reply.insert(end, std::string(empty ? "" : ",") + "'" + name + "':'" + value + "'");
    return reply;
}

// The file's bytes, with the version a resumed download names in its "If-Range".
SchoolServer::Reply fileAnswer(FileCache& cache, const fs::path& file)
{
    std::error_code ec;
    const fs::file_time_type time = fs::last_write_time(file, ec);
    // A file whose time cannot be read is not fetched at all, and ends in the same 500 as one
    // whose bytes are missing.
    std::shared_ptr<const std::string> bytes = ec ? nullptr : cache.bytes(file);
    if (!bytes)
        return {500, "cannot read the file"};
    SchoolServer::Reply reply;
    // Needs the size, so it comes before bytes is moved into the reply.
    reply.etag = FileReply::etagOf(bytes->size(), time);
    reply.lastModified = FileReply::lastModifiedOf(time);
    reply.file = std::move(bytes);
    return reply;
}

std::string lastParameter(const SchoolServer::Request& request)
{
    if (request.paras.empty())
        return {};
    const nlohmann::json& last = request.paras.back();
    // A parameter that is no string is given as its JSON text, so the number 12 finds the same
    // file as "12".
    return last.is_string() ? last.get<std::string>() : last.dump();
}

std::string parameter(const SchoolServer::Request& request, std::size_t index)
{
    // Unlike lastParameter, anything but a string counts as missing, and the caller sees an empty
    // text for both.
    if (request.paras.size() <= index || !request.paras[index].is_string())
        return {};
    return request.paras[index].get<std::string>();
}

}  // namespace

// receiver_ is built from folder_ and quota_, so the class must declare those two before it. An
// empty log is replaced by one that does nothing, so log_ can be called without a test.
DataSite::DataSite(fs::path folder, std::string signingConstant, Log log)
    : folder_(std::move(folder)), quota_(UploadQuota::configured()),
      receiver_(folder_ / "received", std::move(signingConstant), quota_),
      log_(log ? std::move(log) : [](const std::string&) {})
{
}

// Gives the resolved path of a regular file inside root, or nothing. The name is checked twice: as
// text for components that climb, then after links are resolved.
std::optional<fs::path> DataSite::fileBelow(const fs::path& root, const std::string& name)
{
    // A NUL would cut the path short in system calls, and a backslash separates folders on
    // Windows.
    if (name.find('\0') != std::string::npos || name.find('\\') != std::string::npos)
        return std::nullopt;
    // Drops a leading slash; joining root with an absolute path would discard root altogether.
    const fs::path relative = fs::path(name).relative_path();
    for (const fs::path& component : relative)
        if (component == ".." || component == ".")
            return std::nullopt;
    std::error_code ec;
    const fs::path base = fs::weakly_canonical(root, ec);
    const fs::path file = fs::weakly_canonical(root / relative, ec);
    if (ec || !fs::is_regular_file(file, ec))
        return std::nullopt;
    // Links inside the folder may not lead out of it.
    const auto [rootEnd, fileAt] = std::mismatch(base.begin(), base.end(), file.begin(), file.end());
    // The file lies inside only if all of base was matched. The comparison goes by component, so
    // /data/files2/a is not taken to be below /data/files.
    if (rootEnd != base.end())
        return std::nullopt;
    return file;
}

// Call it before install: the brake takes the clock at once, but the account site gets it only
// while install runs.
void DataSite::setClock(PasswordBrake::Clock clock)
{
    brake_->setClock(clock);
    clock_ = std::move(clock);
}

void DataSite::install(SchoolServer& server)
{
    // Asked anew for each reply, so the address need not be settled yet. The server is held by
    // reference and must outlive these calls.
    base_ = [&server] { return server.baseUrl(); };
    std::error_code ec;
    // The folder holds the pupils' accounts: the server's user only.
    fs::permissions(folder_, fs::perms::owner_all, ec);
    tokens_ = std::make_unique<DeviceTokens>(folder_);
    // A failure is only logged and the start goes on, since AccountStore::matches still accepts an
    // entry with a clear-text password.
    if (!AccountStore(folder_).migrate())
        log_("the accounts could not be rewritten with hashed passwords");
    // What pupils send: the server's user's only, also when an earlier run made it open to others.
    const fs::path spool = folder_ / "received" / ".incoming";
    StateFile::makeFolder(folder_ / "received");
    // Errors land in ec and are not looked at, so a spool folder that does not exist yet does not
    // stop the start.
    for (const fs::path& folder : {folder_ / "received", spool})
        fs::permissions(folder, fs::perms::owner_all, ec);
    // Runs before the upload handler is registered, so no upload taken through it can have its
    // files removed here.
    if (const std::size_t stale = StaleFiles::remove(spool, FileReply::kSpoolPrefix) +
                                  StaleFiles::remove(folder_ / "received", UploadReceiver::kUnpackPrefix))
        log_("removed " + std::to_string(stale) + " files of uploads an earlier run left unfinished");
    std::shared_ptr<const SmsSender> sms = SmsSender::configured(folder_);
    if (!sms)
        log_(std::string("no SMS sender configured (\"smsSender\" in ") + SmsSender::kConfigFile +
             "): verification codes go out in the replies, so password resets and parent-phone bindings are not "
             "protected");
    // Each folder or .json file here becomes an action: foo/ and foo.json both register foo. The
    // names are gathered only now, so an action added later has no handler until the next install;
    // a missing webcall folder just yields none.
    for (const auto& entry : fs::directory_iterator(folder_ / "webcall", ec)) {
        const fs::path path = entry.path();
        const std::string action = entry.is_directory(ec) ? path.filename().string() : path.stem().string();
        if (entry.is_directory(ec) || path.extension() == ".json")
            server.setHandler(action, [this](const SchoolServer::Request& request) { return answerAction(request); });
    }
    // Decided once at the start: without accounts.json, the login action is answered only if
    // webcall has an entry for it.
    if (fs::exists(folder_ / "accounts.json", ec))
        server.setHandler(kLoginAction, [this](const SchoolServer::Request& request) { return answerLogin(request); });
    server.setFileSource([this](const SchoolServer::Request& request) { return answerFile(request); });
    // Three callbacks share the receiver and the quota: one answers the finished upload, one
    // judges its parts, and one reserves room for its bytes in received.
    server.setUpload(
        kUploadPath, [this](const SchoolServer::Request& request) { return answerUpload(request); },
        [this](const std::vector<FileReply::Part>& parts) { return receiver_.gate(parts); },
        [this](std::optional<UploadQuota::Reservation>& held, std::uintmax_t bytes) {
            return quota_.hold(held, folder_ / "received", bytes);
        });
    server.setLog(log_);
    SchoolServer::Reply about{200, kAboutPage};
    about.contentType = "text/html; charset=utf-8";
    server.setFile(kAboutPath, about);
    server.setSpoolFolder(spool);
    // Gets the same brake_ that answerLogin uses.
    auto accounts = AccountSite::install(server, folder_, log_, im_, sms, brake_);
    if (clock_)
        accounts->setClock(clock_);
    HomeworkSite::install(server, folder_, log_, quota_);
    VocabularySite::install(server, folder_, log_);
    ExamsSite::install(server, folder_, log_);
    FriendsSite::install(server, folder_, log_);
    // When dubbing is installed, a second file source takes over: the share page's path goes to
    // it, and all other paths still reach answerFile.
    if (auto dubbing = DubbingSite::install(server, folder_, log_))
        server.setFileSource([this, dubbing](const SchoolServer::Request& request) {
            return request.path == DubbingSite::kSharePagePath ? dubbing->sharePage(request) : answerFile(request);
        });
}

std::string DataSite::replaced(std::string text, const std::string& from, const std::string& to)
{
    // The search resumes after the inserted text, so a replacement that contains the searched text
    // does not loop: "a" to "aa" turns "aba" into "aabaa". The searched text must not be empty.
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

std::optional<std::string> DataSite::readReply(const fs::path& file) const
{
    std::shared_ptr<const std::string> text = files_.bytes(file);
    if (!text)
        return std::nullopt;
    // Before install there is no base_, and the placeholder becomes an empty text.
    return replaced(*text, "${base}", base_ ? base_() : std::string());
}

SchoolServer::Reply DataSite::logged(const std::string& what, SchoolServer::Reply reply) const
{
    // A reply that carries a file is logged as 200 whatever its status field says.
    log_(what + " " + std::to_string(reply.file ? 200 : reply.status));
    return reply;
}

SchoolServer::Reply DataSite::answerAction(const SchoolServer::Request& request) const
{
    const fs::path actions = folder_ / "webcall";
    // The score is stored before any reply is looked up, so a pupil's app is not told of success
    // for a report that was lost.
    if (kKeptScores.count(request.action) && !keepScore(request))
        return logged(request.action + " not kept", {500, "the score could not be kept"});
    const std::string para = lastParameter(request);
    // The most specific file wins. For action foo with last parameter 12 the order is foo/12.bin,
    // foo/12.json, then foo.json; a parameter that is no plain name never becomes part of a path
    // and goes straight to foo.json.
    if (UploadReceiver::isPlainName(para)) {
        if (auto file = fileBelow(actions / request.action, para + ".bin"))
            return logged(request.action, fileAnswer(files_, *file));
        if (auto file = fileBelow(actions / request.action, para + ".json"))
            return logged(request.action, {200, readReply(*file).value_or("")});
    }
    if (auto file = fileBelow(actions, request.action + ".json"))
        return logged(request.action, {200, readReply(*file).value_or("")});
    return logged(request.action, {404, "unknown action"});
}

SchoolServer::Reply DataSite::answerLogin(const SchoolServer::Request& request) const
{
    const std::string base = base_ ? base_() : std::string();
    // Read from disk at each login, so a password changed in the file counts from the next
    // attempt.
    std::optional<nlohmann::json> accounts = AccountStore(folder_).load();
    if (!accounts)
        return logged(kLoginAction, {500, "no accounts"});
    // The parameters go by position: domain, user, password, device token. A missing one is empty,
    // and an empty password never matches.
    const std::string domain = parameter(request, 0), user = parameter(request, 1), token = parameter(request, 3);
    const nlohmann::json* account = AccountStore::find(*accounts, domain, user);
    const std::string accountKey = PasswordBrake::key(domain, user);
    // A device the pupil signed in on before brings its token: its own count, untouched by guesses from elsewhere.
    const std::string device = account ? tokens_->device(accountKey, token) : std::string();
    // This one key must serve admit, succeeded and failed below, or a failure would be counted
    // under a key that is never asked about.
    const std::string key = device.empty() ? accountKey : PasswordBrake::deviceKey(accountKey, device);
    // Asked before the password is compared, so during a wait even the right password is refused.
    // Unknown accounts pass through the brake as well, and a refusal here does not call failed.
    if (const std::chrono::seconds wait = brake_->admit(key, account != nullptr); wait.count() > 0)
        return logged(std::string(kLoginAction) + " refused unchecked after repeated failures",
                      {200, "{'result':" + std::to_string(kWaitResult) + ",'retryAfter':" +
                                std::to_string(wait.count()) + "}"});
    if (account && AccountStore::matches(*account, parameter(request, 2))) {
        brake_->succeeded(key);
        std::string reply = replaced(account->value("reply", ""), "${base}", base);
        reply = withPlainField(reply, "imPassword", account->value("imPassword", ""));
        // A recognised device keeps the token it sent; any other sign-in is issued one.
        reply = withPlainField(reply, "deviceToken", device.empty() ? tokens_->issue(accountKey) : token);
        return logged(kLoginAction, {200, reply});
    }
    brake_->failed(key, account != nullptr);
    // An unknown user and a wrong password get the same reply, so it does not reveal which
    // accounts exist.
    return logged(std::string(kLoginAction) + " refused", {200, accounts->value("refused", "")});
}

SchoolServer::Reply DataSite::answerFile(const SchoolServer::Request& request) const
{
    if (auto file = fileBelow(folder_ / "files", request.path))
        return logged("GET " + request.path, fileAnswer(files_, *file));
    return logged("GET " + request.path, {404, "no such file"});
}

SchoolServer::Reply DataSite::answerUpload(const SchoolServer::Request& request) const
{
    const UploadReceiver::Outcome outcome = receiver_.receive(request.parts, request.room.get());
    log_(outcome.logLine);
    return {outcome.status, outcome.body};
}

bool DataSite::keepScore(const SchoolServer::Request& request) const
{
    // Keeps apart the names of reports that arrive within the same second, also when requests run
    // in parallel.
    static std::atomic<unsigned> serial{0};
    const fs::path folder = folder_ / "received" / "scores";
    nlohmann::json kept = request.paras;
    // Erasing moves later parameters down by one: [a, b, password, c] is kept as [a, b, c]. The
    // request itself stays unchanged, since kept is a copy.
    if (kept.size() > kPasswordParameter)
        kept.erase(kPasswordParameter);
    const std::string name = request.action + "-" + std::to_string(::time(nullptr)) + "-" + std::to_string(serial++) + ".json";
    // The folder is made on demand, and if that fails nothing is written; either failure makes
    // answerAction reply 500. Invalid UTF-8 is replaced so that dump does not throw.
    return StateFile::makeFolder(folder) &&
           StateFile::write(folder / name, kept.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) + "\n");
}

}  // namespace schoolserver
