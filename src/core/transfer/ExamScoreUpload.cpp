/*
 * Sends a zip from Documents as a multipart POST and turns the server's JSON answer into an id and
 * a score. start() checks the name, measures the file, builds the address and the parts, and
 * gathers the body piece by piece in a string its callbacks share. When the transfer finishes,
 * acceptedReply() judges the whole body, reading the reply's values through numberText(). A
 * refusal, a network failure and a bad name all reach the caller as nullopt.
 */
#include "core/transfer/ExamScoreUpload.h"

#include "core/ReplyValue.h"
#include "core/request/RequestManager.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/net/MultipartPost.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// The name is joined to the Documents folder, so a separator or a dot name would lead out of it:
// "a/b.zip" and ".." are refused, "round1.zip" passes.
bool isPlainName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\\') == std::string::npos && name.find('\0') == std::string::npos;
}

} // namespace

std::string ExamScoreUpload::url(const std::string& zipName, const std::string& domainId, std::int64_t token,
                                 std::uintmax_t fileSize)
{
    const std::string base = fnd::Configuration::shared()->string("servers.examScore");
    // The two texts are escaped because a "&" or "=" inside them would otherwise start another
    // parameter; the numbers are plain decimals.
    return base + kPath + "?filename=" + RequestManager::urlEncode(zipName) +
           "&domain=" + RequestManager::urlEncode(domainId) + "&token=" + std::to_string(token) +
           "&fileSize=" + std::to_string(fileSize);
}

std::string ExamScoreUpload::numberText(const nlohmann::json& value)
{
    if (value.is_string())
        return value.get<std::string>();
    if (value.is_number_integer())
        return value.dump();
    if (value.is_number()) {
        const double number = value.get<double>();
        // A whole value loses its fraction, so 87.0 gives "87" while 87.5 stays "87.5". The bound
        // keeps the cast well inside the range of long long.
        if (std::floor(number) == number && std::fabs(number) < 1e15)
            return std::to_string(static_cast<long long>(number));
        return value.dump();
    }
    return {};
}

std::optional<ExamScoreUpload::Accepted> ExamScoreUpload::acceptedReply(long status, const std::string& body)
{
    if (status != 200)
        return std::nullopt;
    // Parsing without exceptions yields a discarded value for bad JSON, which then fails the
    // object test. An absent "status" becomes null, hence "", which is not "0"; 0, 0.0 and "0" all
    // pass.
    const nlohmann::json reply = nlohmann::json::parse(body, nullptr, false);
    if (!reply.is_object() || numberText(reply.value("status", nlohmann::json())) != "0")
        return std::nullopt;
    Accepted accepted{numberText(reply.value("scoreId", nlohmann::json())), 0};
    if (accepted.scoreId.empty())
        return std::nullopt;
    accepted.score = ReplyValue::integerOfText(numberText(reply.value("score", nlohmann::json())));
    return accepted;
}

std::shared_ptr<net::MultipartPost> ExamScoreUpload::start(const std::string& zipName, const std::string& domainId,
                                                           Done done)
{
    // This form has no progress handler and keeps the default idle time-out; the score is dropped.
    return start(zipName, domainId, Handlers{{}, [done](std::optional<Accepted> accepted) {
                                                 done(accepted ? std::optional(accepted->scoreId) : std::nullopt);
                                             }});
}

std::shared_ptr<net::MultipartPost> ExamScoreUpload::start(const std::string& zipName, const std::string& domainId,
                                                           Handlers handlers)
{
    auto done = std::move(handlers.done);
    if (!isPlainName(zipName)) {
        // Posted rather than called, so that the caller has its null return before done is heard.
        fnd::RunLoop::main()->post([done] { done(std::nullopt); });
        return nullptr;
    }
    const fs::path file = fnd::StorageFolders::documents() / zipName;
    std::error_code error;
    std::uintmax_t size = fs::file_size(file, error);
    if (error) {
        fnd::Log::error("ExamScoreUpload", "error:" + error.message());
        // On an error file_size returns the largest value of its type, which must not reach the
        // address or the "fileSize" part.
        size = 0;
    }
    const std::int64_t token = fnd::Configuration::shared()->integer("examScore.uploadToken");
    using Part = net::MultipartPost::Part;
    // A zip that cannot be read goes as an empty part, as its size said.
    Part zip = size ? Part::fileFromPath("file", zipName, "application/zip", file)
                    : Part{"file", {}, zipName, "application/zip", {}};
    std::vector<Part> parts = {std::move(zip), Part::field("filename", zipName), Part::field("token", std::to_string(token)),
                               Part::field("domain", domainId), Part::field("fileSize", std::to_string(size))};
    auto body = std::make_shared<std::string>();
    net::MultipartPost::Handlers post;
    post.uploadProgress = std::move(handlers.progress);
    post.received = [body](std::string piece) { *body += piece; };
    post.finished = [body, done](long status, std::string) { done(acceptedReply(status, *body)); };
    post.failed = [done](net::HttpError) { done(std::nullopt); };
    return net::MultipartPost::start(url(zipName, domainId, token, size), std::move(parts), handlers.idleTimeout,
                                     std::move(post));
}
