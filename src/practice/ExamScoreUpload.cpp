/*
 * Sends one zip from Documents to the scoring server and turns the reply into a score identifier.
 * start() checks the name, measures and reads the file, puts the same four values in the query and
 * the form fields, and hands the request to net::MultipartPost. Pieces of the reply gather in a
 * string shared by the handlers, and scoreIdOfReply() judges it when the transfer finishes. A
 * refused name, a failed transfer or an unusable reply reaches the caller as nullopt.
 */
#include "practice/ExamScoreUpload.h"

#include "core/request/RequestManager.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/net/MultipartPost.h"
#include "practice/HubRows.h"

#include <nlohmann/json.hpp>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Accepts a single path component. Separators, "." and ".." are refused so that Documents / name
// stays directly inside Documents; "a/b.zip" fails, for example.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

} // namespace

std::string ExamScoreUpload::url(const std::string& zipName, const std::string& domainId, std::int64_t token,
                                 std::uintmax_t fileSize)
{
    const std::string base = fnd::Configuration::shared()->string("servers.examScore");
    return base + kPath + "?filename=" + RequestManager::urlEncode(zipName) +
           "&domain=" + RequestManager::urlEncode(domainId) + "&token=" + std::to_string(token) +
           "&fileSize=" + std::to_string(fileSize);
}

std::optional<std::string> ExamScoreUpload::scoreIdOfReply(long status, const std::string& body)
{
    if (status != 200)
        return std::nullopt;
    // With exceptions turned off, malformed JSON gives a discarded value, which fails the
    // is_object() test below instead of throwing.
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object() || HubRows::numberText(reply.value("status", nlohmann::json())) != "0")
        return std::nullopt;
    const std::string scoreId = HubRows::numberText(reply.value("scoreId", nlohmann::json()));
    if (scoreId.empty())
        return std::nullopt;
    return scoreId;
}

std::shared_ptr<net::MultipartPost> ExamScoreUpload::start(const std::string& zipName, const std::string& domainId,
                                                           Done done)
{
    if (!isPlainName(zipName)) {
        // Posted rather than called directly, so `done` does not run from inside start().
        fnd::RunLoop::main()->post([done] { done(std::nullopt); });
        return nullptr;
    }
    const fs::path file = fnd::StorageFolders::documents() / zipName;
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        fnd::Log::error("ExamScoreUpload", "error:" + error.message());
        // An unreadable size is logged but does not end the upload: the request goes out with
        // fileSize=0 and an empty file part.
        size = 0;
    }
    const std::int64_t token = fnd::Configuration::shared()->integer("examScore.uploadToken");
    const std::string sizeText = std::to_string(size);
    std::vector<std::pair<std::string, std::string>> fields = {
        {"filename", zipName}, {"token", std::to_string(token)}, {"domain", domainId}, {"fileSize", sizeText}};
    net::MultipartPost::FilePart part{"file", zipName, "application/zip", size ? readFile(file) : std::string()};
    // The handlers outlive this call, so they share ownership of the buffer.
    auto body = std::make_shared<std::string>();
    net::MultipartPost::Handlers handlers;
    handlers.received = [body](std::string piece) { *body += piece; };
    handlers.finished = [body, done](long status, std::string) { done(scoreIdOfReply(status, *body)); };
    handlers.failed = [done](net::HttpError) { done(std::nullopt); };
    return net::MultipartPost::start(url(zipName, domainId, token, size), std::move(fields), std::move(part),
                                     std::chrono::seconds(60), std::move(handlers));
}
