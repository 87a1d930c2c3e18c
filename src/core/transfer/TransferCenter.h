#pragma once

#include "core/request/RequestObject.h"
#include "core/transfer/FileDownloaderDelegate.h"
#include "core/transfer/FileUploaderDelegate.h"
#include "platform/foundation/ObserverToken.h"

#include <chrono>
#include <memory>
#include <string>
#include <vector>

class FileDownloader;
class FileUploader;
class Lesson;
class RequestManager;
class Result;
class WordMediaPreloader;

// The request manager's transfers: it runs the file downloads of types 4, 14, 15 and 16 and
// keeps them in its running list, moves the lessons' status as they end, holds the recordings
// uploads that follow a score report, sends score reports, and preloads word media. It plugs
// itself into the manager's hooks and reports through the manager's dispatch and broadcasts.
// When the pupil leaves the word rounds (TwoMinutesInfo released) the rounds' requests are
// cancelled.
// Main thread only.
class TransferCenter : public FileDownloaderDelegate,
                       public FileUploaderDelegate,
                       public std::enable_shared_from_this<TransferCenter> {
public:
    // Makes a center for the manager and installs it in the manager's hooks.
    static std::shared_ptr<TransferCenter> attach(const std::shared_ptr<RequestManager>& manager);

    explicit TransferCenter(std::weak_ptr<RequestManager> manager);
    ~TransferCenter() override;

    // A plain file fetch of type 4, 14, 15 or 16. A cover already on disk is read on the
    // parser queue instead and reported as a picture.
    void startFileTransfer(int type, const std::string& url, const RequestObject& userData);

    // Listening downloads (type 16) of the running list.
    bool examMp3IsLoading() const;
    void cancelAllDownloadLessonPackage();
    void restartAllDownloadLessonPackage();
    // Cancels the first running download for the lesson, takes it out of the running list,
    // keeps its partly written file for the next download to continue and makes the lesson downloadable again.
    void cancelDownloadLessonPackage(const std::shared_ptr<Lesson>& lesson);
    // Cancels every download silently and empties the running list. Recordings uploads are
    // not in that list and go on, so their outcome is still reported.
    void cancelAll();
    const std::vector<std::shared_ptr<FileDownloader>>& runningDownloads() const { return downloads_; }

    // The score report of a result (types 33, 34 or 3); nothing without a result.
    void upLoadResult(const std::shared_ptr<Result>& result);
    // The recordings upload of a result whose score was already reported.
    void uploadMP3(const std::shared_ptr<Result>& result);

    WordMediaPreloader& wordMedia() { return *wordMedia_; }

    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

    void fileDownloaderDidFail(const std::shared_ptr<FileDownloader>& downloader, const RequestErrorPtr& error) override;
    void fileDownloaderDidFinish(const std::shared_ptr<FileDownloader>& downloader) override;
    void fileDownloaderRefreshProgress(const std::shared_ptr<FileDownloader>& downloader, double progress) override;
    // A listening download the screen gave up leaves the running list, as a cancelled one does.
    void fileDownloaderWasGivenUp(const std::shared_ptr<FileDownloader>& downloader) override;
    void fileUploaderDidFinish(const std::shared_ptr<FileUploader>& uploader, const std::shared_ptr<Result>& result) override;
    void fileUploaderDidFail(const std::shared_ptr<FileUploader>& uploader, const RequestErrorPtr& error) override;
    void fileUploadingWithFileCount(const std::shared_ptr<FileUploader>& uploader, std::int64_t count) override;

private:
    bool readLocalCover(const RequestObject& userData);
    void removeDownload(const std::shared_ptr<FileDownloader>& downloader);
    // Takes the download out of the running list, cancels it and deletes its partial file.
    void dropDownload(const std::shared_ptr<FileDownloader>& downloader);
    void removeUpload(const std::shared_ptr<FileUploader>& uploader);
    void requestNextWordPage(std::uint64_t mode);

    std::weak_ptr<RequestManager> manager_;
    std::vector<std::shared_ptr<FileDownloader>> downloads_;
    std::vector<std::shared_ptr<FileUploader>> uploads_;
    std::shared_ptr<WordMediaPreloader> wordMedia_;
    fnd::ObserverToken roundReleased_;
    std::chrono::milliseconds idleTimeout_{10000};
};
