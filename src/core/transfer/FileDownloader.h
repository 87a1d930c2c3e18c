#pragma once

#include "core/request/RequestObject.h"
#include "core/transfer/FileDownloaderDelegate.h"
#include "platform/net/FileDownload.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

class Lesson;

// Fetches one file straight into its place on disk for a request type: 4 a book cover (user
// data the Book), 14 a lesson package, 15 a lesson's analysis archive, 16 a listening MP3 (user
// data the Lesson). Bytes land in "<file>.part", which a later start resumes with a range
// request of the same version of the file only (If-Range with the first answer's ETag or
// Last-Modified, else its whole size; a part of no known version starts over: net::FileDownload),
// and the file takes its name only when it holds exactly the expected size, so a
// partial file never looks ready; a download that ends early fails and keeps its ".part". A
// cover that does not decode as a picture never takes its name. Progress goes to the Lesson and
// the delegate; a listening MP3 also moves its Lesson's status: every failure sets it to 0.
// Main thread only.
class FileDownloader : public std::enable_shared_from_this<FileDownloader> {
public:
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{10000};

    FileDownloader(std::weak_ptr<FileDownloaderDelegate> delegate, std::string urlString, int requestType);
    ~FileDownloader();
    FileDownloader(const FileDownloader&) = delete;
    FileDownloader& operator=(const FileDownloader&) = delete;

    // Begins, or resumes from the bytes on disk (of every type: a cancelled listening download
    // resumes too). The first start of a listening MP3 throws away an earlier finished file of
    // that lesson.
    void start();
    // Stops without a report; the bytes on disk stay for the next start.
    void cancel();

    bool isLoading() const { return isLoading_; }
    int requestType() const { return requestType_; }
    const std::string& urlString() const { return urlString_; }
    // The finished file; chosen by type on the first start unless set before.
    const std::string& saveFilePath() const { return saveFilePath_; }
    void setSaveFilePath(std::string path) { saveFilePath_ = std::move(path); }
    // The expected size of the whole file as decimal text, once the server answered.
    const std::string& size() const { return size_; }
    std::int64_t writtenTotal() const { return writtenTotal_; }
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }
    void setDelegate(std::weak_ptr<FileDownloaderDelegate> delegate) { delegate_ = std::move(delegate); }

    RequestObject userData;

    // Bytes in the file at `path`, 0 when it cannot be read.
    static std::int64_t getFileSize(const std::string& path);
    static std::string partialFilePath(const std::string& savePath);

private:
    bool chooseSavePath();
    std::shared_ptr<Lesson> lesson() const;
    void didAccept(std::int64_t inFile, std::int64_t expected);
    void didProgress(std::int64_t inFile);
    void didComplete(std::int64_t inFile);
    // True when the file on disk has the expected size; one longer than that is removed.
    bool holdsWholeFile();
    bool installFile();
    void markListeningLessonLoaded();
    void didFail(const RequestErrorPtr& error);
    void failLater(const RequestErrorPtr& error);

    std::weak_ptr<FileDownloaderDelegate> delegate_;
    const std::string urlString_;
    const int requestType_;
    std::string saveFilePath_;
    std::chrono::milliseconds idleTimeout_ = kDefaultIdleTimeout;
    std::shared_ptr<net::FileDownload> transfer_;
    bool isLoading_ = false;
    bool startedBefore_ = false;
    std::int64_t fileSize_ = 0;
    std::int64_t writtenTotal_ = 0;
    std::string size_;
};
