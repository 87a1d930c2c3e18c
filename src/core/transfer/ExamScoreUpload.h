#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace net {
class MultipartPost;
}

// The upload of a timed test's answer zip (a file in Documents) to the exam-score server, which scores it;
// the one client of the test player and the homework hub. A multipart POST to servers.examScore + kPath
// with the query "filename", "domain", "token", "fileSize" (escaped) and the parts "file" (the zip,
// streamed from its file), "filename", "token", "domain", "fileSize" in this order; 60 s idle time-out.
// The token is the configuration's examScore.uploadToken. Neither the address with its query, the token
// nor the zip's path is logged. A cancel (BackgroundTransfer::cancel on the caller's loop) reports nothing.
class ExamScoreUpload {
public:
    static constexpr const char* kPath = "/parlora_examscore/SimplUploadFileServlet";

    // What an accepted upload returns: the score record's id and the score as an integer.
    struct Accepted {
        std::string scoreId;
        std::int64_t score = 0;
    };
    static constexpr std::chrono::seconds kIdleTimeout{60};

    struct Handlers {
        // The share of the upload sent, rising from 0 to 1.
        std::function<void(double fraction)> progress;
        // Heard once: the accepted reply, or nullopt when the upload failed.
        std::function<void(std::optional<Accepted>)> done;
        // The upload fails when no byte moves for this long.
        std::chrono::milliseconds idleTimeout = kIdleTimeout;
    };
    // The score record's identifier, or nullopt when the upload failed.
    using Done = std::function<void(std::optional<std::string> scoreId)>;

    // Starts the upload on the caller's run loop. A name that is not a plain file name fails at once (on the
    // loop) without a request.
    static std::shared_ptr<net::MultipartPost> start(const std::string& zipName, const std::string& domainId,
                                                     Handlers handlers);
    static std::shared_ptr<net::MultipartPost> start(const std::string& zipName, const std::string& domainId, Done done);
    // The address with its query; every value is escaped.
    static std::string url(const std::string& zipName, const std::string& domainId, std::int64_t token,
                           std::uintmax_t fileSize);
    // The accepted reply: an HTTP 200 whose JSON object has "status" 0 and a "scoreId"; "score" is read as
    // the integer value of its text (0 when absent).
    static std::optional<Accepted> acceptedReply(long status, const std::string& body);
    // A number of a reply as text: integers (also whole floating-point numbers) in decimal, texts as they
    // are; "" for anything else.
    static std::string numberText(const nlohmann::json& value);
};
