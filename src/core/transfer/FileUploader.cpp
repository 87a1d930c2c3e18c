/*
 * Posts the zip of a result's recordings to the central server and follows the replies that arrive
 * in the answer's body. start() repacks and reads the zip, signs the fields and opens the request;
 * received() counts reply objects until one says success. Only such an object makes the upload
 * succeed: a request that merely ends is a failure, whatever its status. reported_ guards the
 * outcome, so that an end or error arriving after the final report is ignored.
 */
#include "core/transfer/FileUploader.h"

#include "core/AppInfo.h"
#include "core/DataSource.h"
#include "core/Result.h"
#include "core/request/CommonAcion.h"
#include "core/request/RequestError.h"
#include "core/transfer/RoundRecordings.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Base64.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/RunLoop.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <vector>

namespace {

// The format must take six integers in the order year, month, day, hour, minute, second. Text
// beyond 63 characters would be cut.
std::string formatted(const fnd::Date& date, const char* format)
{
    const fnd::DateComponents parts = fnd::Calendar::components(date);
    char text[64];
    std::snprintf(text, sizeof text, format, parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second);
    return text;
}

RequestErrorPtr uploadError(RequestError::Kind kind, long status, const char* message)
{
    return std::make_shared<RequestError>(RequestError{kind, status, message});
}

// The reply objects in one piece of the answer, in order; a piece may carry several when the
// network joined them, and pieces that are not JSON objects carry none.
std::vector<nlohmann::json> replyObjects(const std::string& piece)
{
    std::string text = CommonAcion::filterCharacter(piece);
    // Replies may quote with apostrophes: {'result':'success'} becomes valid JSON only after this.
    std::replace(text.begin(), text.end(), '\'', '"');
    std::vector<nlohmann::json> objects;
    std::istringstream in(text);
    try {
        nlohmann::json value;
        // Blanks are skipped and the end is tested first, because reading a value from an
        // exhausted stream would throw. The first value that is not an object ends the loop; the
        // objects before it are kept.
        while ((in >> std::ws).peek() != std::char_traits<char>::eof() && in >> value && value.is_object())
            objects.push_back(std::move(value));
    } catch (const nlohmann::json::exception&) {
        // the rest of the piece is not JSON
    }
    return objects;
}

bool isSuccess(const nlohmann::json& reply)
{
    // A missing or non-text "result" counts as no success instead of throwing. Case is ignored, so
    // "SUCCESS" matches.
    auto found = reply.find("result");
    if (found == reply.end() || !found->is_string())
        return false;
    std::string result = found->get<std::string>();
    std::transform(result.begin(), result.end(), result.begin(), [](unsigned char c) { return std::tolower(c); });
    return result == "success";
}

}  // namespace

FileUploader::FileUploader(std::weak_ptr<FileUploaderDelegate> delegate) : delegate_(std::move(delegate)) {}

FileUploader::~FileUploader()
{
    cancel();
}

std::string FileUploader::recordingsZipPath(const fnd::Date& resultDate)
{
    return RoundRecordings::zipPath(resultDate);
}

std::string FileUploader::uploadFileName(const fnd::Date& resultDate)
{
    // The numbers are not padded: 2024-03-05 07:08:09 gives "202435789.zip".
    return formatted(resultDate, "%d%d%d%d%d%d") + ".zip";
}

std::string FileUploader::dateText(const fnd::Date& resultDate)
{
    return formatted(resultDate, "%04d-%02d-%02d %02d:%02d:%02d");
}

std::string FileUploader::signature(const std::string& dateText, const std::string& device,
                                    const std::string& signingConstant)
{
    // The signed text ends with a bar after the device. It is Base64-encoded, joined to the
    // constant by another bar and hashed to upper-case hex; any change in order or separators
    // changes the signature.
    const std::string text = std::string(kIndex) + "|" + dateText + "|" + kAppCode + "|" + device + "|";
    return fnd::Md5::hexUpper(fnd::Base64::encode(text) + "|" + signingConstant);
}

void FileUploader::start()
{
    // Ends an earlier request before the flag and the counter are reset, so that the new attempt
    // reports for itself.
    cancel();
    reported_ = false;
    currentSum_ = 0;
    if (!resultData_ || !resultData_->resultDate()) {
        failLater(uploadError(RequestError::Kind::Unavailable, 0, "the result has no recordings to send"));
        return;
    }
    const fnd::Date date = *resultData_->resultDate();
    zipPath_ = recordingsZipPath(date);
    // Must come before the read, so that the bytes sent are those repacking leaves at the path.
    RoundRecordings::repack(date);
    std::optional<std::string> zip = fnd::AtomicFile::read(zipPath_);
    if (!zip) {
        failLater(uploadError(RequestError::Kind::Unavailable, 0, "the recordings zip is missing"));
        return;
    }
    const auto configuration = fnd::Configuration::shared();
    const std::string device = DataSource::sharedDataSource()->appInfo()->macAddress;
    // The same text goes into the "date" field and the signature; the two have to agree.
    const std::string when = dateText(date);
    std::vector<std::pair<std::string, std::string>> fields = {
        {"index", kIndex},
        {"date", when},
        {"appCode", kAppCode},
        {"mac", device},
        {"sign", signature(when, device, configuration->string("upload.signingConstant"))},
    };
    net::MultipartPost::FilePart file{"file", uploadFileName(date), "application/x-zip-compressed", std::move(*zip)};

    // Weak, because this object owns the request whose callbacks these are.
    std::weak_ptr<FileUploader> weak = weak_from_this();
    net::MultipartPost::Handlers handlers;
    handlers.received = [weak](const std::string& piece) {
        if (auto self = weak.lock())
            self->received(piece);
    };
    handlers.finished = [weak](long status, const std::string&) {
        if (auto self = weak.lock())
            self->ended(status);
    };
    handlers.failed = [weak](const net::HttpError& error) {
        if (auto self = weak.lock())
            self->failed(RequestError::fromHttp(error));
    };
    request_ = net::MultipartPost::start(configuration->string("servers.central") + kUploadPath, std::move(fields),
                                         std::move(file), idleTimeout_, std::move(handlers));
}

void FileUploader::cancel()
{
    if (request_)
        request_->cancel();
    request_.reset();
}

void FileUploader::received(const std::string& piece)
{
    if (reported_)
        return;
    // One piece may hold several replies: two others followed by a success report the counts 1 and
    // 2 and then the finish. Whatever follows the success is not looked at.
    for (const nlohmann::json& reply : replyObjects(piece)) {
        if (isSuccess(reply)) {
            succeed();
            return;
        }
        ++currentSum_;
        if (auto delegate = delegate_.lock())
            delegate->fileUploadingWithFileCount(shared_from_this(), currentSum_);
    }
}

void FileUploader::succeed()
{
    // Set before the request is cancelled, so nothing that still comes from it can report a
    // failure. The flags are set and the local recordings dropped before the delegate is told.
    reported_ = true;
    cancel();
    setUploadFlags(true);
    std::error_code ignored;
    std::filesystem::remove(zipPath_, ignored);
    RoundRecordings::discard(*resultData_->resultDate());
    if (auto delegate = delegate_.lock())
        delegate->fileUploaderDidFinish(shared_from_this(), resultData_);
}

void FileUploader::ended(long status)
{
    request_.reset();
    // A 200 without a success reply becomes a Connection error with status 0; a 503 becomes an
    // HttpStatus error carrying 503. After a success failed() ignores either.
    const bool ok = status >= 200 && status < 300;
    failed(uploadError(ok ? RequestError::Kind::Connection : RequestError::Kind::HttpStatus, ok ? 0 : status,
                       "the upload ended without a success reply"));
}

void FileUploader::failed(const RequestErrorPtr& error)
{
    // The request is released even when the outcome was already reported.
    request_.reset();
    if (reported_)
        return;
    reported_ = true;
    setUploadFlags(false);
    if (auto delegate = delegate_.lock())
        delegate->fileUploaderDidFail(shared_from_this(), error);
}

void FileUploader::setUploadFlags(bool uploaded)
{
    // Needs a result: it is reached only from a request, which start() opens after checking that
    // there is one.
    resultData_->isResultUpload = uploaded;
    resultData_->isMp3ResultUpload = uploaded;
}

void FileUploader::failLater(RequestErrorPtr error)
{
    std::weak_ptr<FileUploader> weak = weak_from_this();
    fnd::RunLoop::main()->post([weak, error = std::move(error)] {
        // Reports directly instead of through failed(), since the result may be null here and its
        // upload flags can't be touched. reported_ is tested when the task runs, so an outcome
        // reported meanwhile silences it.
        if (auto self = weak.lock(); self && !self->reported_) {
            self->reported_ = true;
            if (auto delegate = self->delegate_.lock())
                delegate->fileUploaderDidFail(self, error);
        }
    });
}
