#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace net {
class MultipartPost;
}

// The upload of a postponed timed test's answer zip (a file in Documents) to the exam-score server, which
// scores it: a multipart POST to servers.examScore + kPath with the query "filename", "domain", "token",
// "fileSize" and the form fields in the same order after the file part "file"; 60 s idle time-out. The token
// is the configuration's examScore.uploadToken and is never logged.
class ExamScoreUpload {
public:
    static constexpr const char* kPath = "/parlora_examscore/SimplUploadFileServlet";
    // The score record's identifier, or nullopt when the upload failed.
    using Done = std::function<void(std::optional<std::string> scoreId)>;

    // Starts the upload on the caller's run loop; `done` hears its end once. A name that is not a plain
    // file name fails at once (on the loop) without a request.
    static std::shared_ptr<net::MultipartPost> start(const std::string& zipName, const std::string& domainId, Done done);
    // The address with its query; every value is escaped.
    static std::string url(const std::string& zipName, const std::string& domainId, std::int64_t token,
                           std::uintmax_t fileSize);
    // The accepted reply's "scoreId": an HTTP 200 whose JSON object has "status" 0 and a "scoreId".
    static std::optional<std::string> scoreIdOfReply(long status, const std::string& body);
};
