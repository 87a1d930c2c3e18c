#pragma once

#include "core/transfer/FileUploaderDelegate.h"
#include "platform/foundation/Date.h"
#include "platform/net/MultipartPost.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class Result;

// Sends the zip of a follow-read result's recordings to the central server in a signed
// multipart post and follows the server's replies: each reply that is not "success" counts one
// more recording done; a "success" reply marks the result uploaded, deletes the zip and ends
// the upload. The upload is reported exactly once: success only on a "success" reply, failure
// when the request ends, breaks or cannot start without one. Main thread only.
class FileUploader : public std::enable_shared_from_this<FileUploader> {
public:
    static constexpr const char* kUploadPath = "/estore/upload/upload!uploadMp3Record2.action";
    static constexpr const char* kIndex = "1";
    static constexpr const char* kAppCode = "43";
    static constexpr std::chrono::milliseconds kIdleTimeout{30000};

    explicit FileUploader(std::weak_ptr<FileUploaderDelegate> delegate = {});
    ~FileUploader();
    FileUploader(const FileUploader&) = delete;
    FileUploader& operator=(const FileUploader&) = delete;

    void setResultData(std::shared_ptr<Result> result) { resultData_ = std::move(result); }
    const std::shared_ptr<Result>& resultData() const { return resultData_; }
    void setDelegate(std::weak_ptr<FileUploaderDelegate> delegate) { delegate_ = std::move(delegate); }
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

    // Builds and sends the request; the outcome arrives through the delegate.
    void start();
    // Stops the upload without a report.
    void cancel();
    std::int64_t currentSum() const { return currentSum_; }

    // The zip of a result's recordings: `RoundRecordings::zipPath`.
    static std::string recordingsZipPath(const fnd::Date& resultDate);
    // The file name the server expects: the six fields without padding ("%d%d%d%d%d%d.zip").
    static std::string uploadFileName(const fnd::Date& resultDate);
    // "%04d-%02d-%02d %02d:%02d:%02d" in the device's time zone.
    static std::string dateText(const fnd::Date& resultDate);
    // MD5, upper-case hex, of Base64("1|date|43|device|") + "|" + the signing constant.
    static std::string signature(const std::string& dateText, const std::string& device,
                                 const std::string& signingConstant);

private:
    void received(const std::string& piece);
    void ended(long status);
    void failed(const RequestErrorPtr& error);
    void succeed();
    void setUploadFlags(bool uploaded);
    void failLater(RequestErrorPtr error);

    std::shared_ptr<Result> resultData_;
    std::int64_t currentSum_ = 0;
    std::weak_ptr<FileUploaderDelegate> delegate_;
    std::chrono::milliseconds idleTimeout_ = kIdleTimeout;
    std::shared_ptr<net::MultipartPost> request_;
    std::string zipPath_;
    bool reported_ = false;
};
