/*
 * Runs the file transfers and word media loading that the request manager hands over, and passes
 * transfer outcomes back to it. attach() installs callbacks in the manager; these lead to
 * startFileTransfer(), uploadMP3(), cancelAll() or the preloader. Each FileDownloader or
 * FileUploader started here is held in downloads_ or uploads_ until a report or a removal takes it
 * out. The center holds the manager weakly and the callbacks hold the center weakly, so the caller
 * of attach() must keep the returned pointer.
 */
#include "core/transfer/TransferCenter.h"

#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/Result.h"
#include "core/request/RequestManager.h"
#include "core/request/RequestType.h"
#include "core/transfer/EVImageCache.h"
#include "core/transfer/FileDownloader.h"
#include "core/transfer/FileUploader.h"
#include "core/transfer/LocalImageAsynLoader.h"
#include "core/transfer/ResultUploadRequest.h"
#include "core/transfer/WordMediaPreloader.h"
#include "core/vocabulary/TwoMinutesInfo.h"
#include "platform/foundation/NotificationCenter.h"

#include <algorithm>
#include <filesystem>

// Creates a center and connects it to the manager. Once the returned pointer is released, the
// installed callbacks do nothing.
std::shared_ptr<TransferCenter> TransferCenter::attach(const std::shared_ptr<RequestManager>& manager)
{
    auto center = std::make_shared<TransferCenter>(manager);
    std::weak_ptr<TransferCenter> weak = center;
    manager->setFileTransferStarter([weak](int type, const std::string& url, const RequestObject& userData) {
        if (auto self = weak.lock())
            self->startFileTransfer(type, url, userData);
    });
    manager->setRecordingsUploadStarter([weak](const std::shared_ptr<Result>& result) {
        if (auto self = weak.lock())
            self->uploadMP3(result);
    });
    manager->setWordMediaPreloader([weak](int type, const std::vector<std::shared_ptr<Word>>& words) {
        if (auto self = weak.lock())
            self->wordMedia_->pageArrived(type, words);
    });
    manager->setTransferCanceller([weak] {
        if (auto self = weak.lock())
            self->cancelAll();
    });
    manager->setWordMediaCanceller([weak] {
        if (auto self = weak.lock())
            self->wordMedia_->cancelTwoMinutesImgAndMp3Reqest();
    });
    std::weak_ptr<RequestManager> weakManager = manager;
    // The observer captures the manager, not the center, yet lasts only as long as the center,
    // whose destructor removes it with this token.
    center->roundReleased_ = fnd::NotificationCenter::defaultCenter().addObserver(
        TwoMinutesInfo::kDidReleaseNotification, nullptr,
        [weakManager](const fnd::Notification&) {
            if (auto owner = weakManager.lock())
                owner->cancelAllTwoMinutesRequest();  // the pupil left the word rounds
        },
        fnd::NotificationCenter::Delivery::MainRunLoop);
    return center;
}

TransferCenter::TransferCenter(std::weak_ptr<RequestManager> manager) : manager_(std::move(manager))
{
    wordMedia_ = std::make_shared<WordMediaPreloader>([this](std::uint64_t mode) { requestNextWordPage(mode); });
}

TransferCenter::~TransferCenter()
{
    fnd::NotificationCenter::defaultCenter().removeObserver(roundReleased_);
    wordMedia_->cancelTwoMinutesImgAndMp3Reqest();
    // cancelAll() covers downloads only, so the uploads need the loop below.
    cancelAll();
    for (const auto& uploader : uploads_)
        uploader->cancel();
}

void TransferCenter::startFileTransfer(int type, const std::string& url, const RequestObject& userData)
{
    // A cover already on disk is read on the parser queue instead and never enters downloads_, so
    // cancelAll() does not reach it.
    if (type == kRequestTypeDownLoadBookImage && readLocalCover(userData))
        return;
    auto downloader = std::make_shared<FileDownloader>(weak_from_this(), url, type);
    downloader->userData = userData;
    downloader->setIdleTimeout(idleTimeout_);
    // Listed before start(), so that a report made during start() finds the entry and removes it;
    // listed afterwards, a finished downloader would stay in the list.
    downloads_.push_back(downloader);
    downloader->start();
}

bool TransferCenter::readLocalCover(const RequestObject& userData)
{
    auto book = userData.object<Book>();
    auto manager = manager_.lock();
    if (!book || !manager)
        return false;
    // The manager is the loader's delegate, so the picture does not pass through this center.
    // False sends the caller to the network.
    return std::make_shared<LocalImageAsynLoader>(book, manager)->startIfOnDisk(manager->parserQueue());
}

bool TransferCenter::examMp3IsLoading() const
{
    // Goes by presence in the list: a download halted by cancelAllDownloadLessonPackage() still
    // counts, because that method leaves it listed.
    return std::any_of(downloads_.begin(), downloads_.end(), [](const std::shared_ptr<FileDownloader>& downloader) {
        return downloader->requestType() == kRequestTypeDownloadExamMP3;
    });
}

void TransferCenter::cancelAllDownloadLessonPackage()
{
    for (const auto& downloader : downloads_) {
        if (downloader->requestType() != kRequestTypeDownloadExamMP3)
            continue;
        // The downloader is stopped but stays in downloads_, which is where
        // restartAllDownloadLessonPackage() finds it to start it again.
        downloader->cancel();
        if (auto lesson = downloader->userData.object<Lesson>())
            lesson->status = Lesson::kStatusMissing;
    }
}

void TransferCenter::restartAllDownloadLessonPackage()
{
    // Loops over a copy, since a report made during start() may erase from downloads_ and
    // invalidate its iterators.
    for (const auto& downloader : std::vector(downloads_)) {
        if (downloader->requestType() != kRequestTypeDownloadExamMP3)
            continue;
        if (auto lesson = downloader->userData.object<Lesson>())
            lesson->status = Lesson::kStatusDownloading;
        downloader->start();
    }
}

void TransferCenter::cancelDownloadLessonPackage(const std::shared_ptr<Lesson>& lesson)
{
    if (!lesson)
        return;
    // Lessons are matched by isEqual(), so the caller may pass a different object for the same
    // lesson; the status below is set on the downloader's own one.
    auto found = std::find_if(downloads_.begin(), downloads_.end(), [&](const std::shared_ptr<FileDownloader>& item) {
        auto other = item->userData.object<Lesson>();
        return other && other->isEqual(*lesson);
    });
    if (found == downloads_.end())
        return;
    // The partly written file stays: the next download of the lesson asks only for the rest.
    std::shared_ptr<FileDownloader> downloader = *found;
    // The local pointer keeps the downloader alive: erasing the entry invalidates `found` and may
    // release the last other owner.
    removeDownload(downloader);
    downloader->cancel();
    if (auto downloading = downloader->userData.object<Lesson>())
        downloading->status = Lesson::kStatusDownloadable;
}

void TransferCenter::dropDownload(const std::shared_ptr<FileDownloader>& downloader)
{
    removeDownload(downloader);
    downloader->cancel();
    // Unlike cancelDownloadLessonPackage(), this also deletes the partial file, so a later
    // download cannot resume from it.
    if (!downloader->saveFilePath().empty()) {
        std::error_code ignored;
        std::filesystem::remove(FileDownloader::partialFilePath(downloader->saveFilePath()), ignored);
    }
}

void TransferCenter::cancelAll()
{
    for (const auto& downloader : downloads_)
        downloader->cancel();
    downloads_.clear();
}

void TransferCenter::upLoadResult(const std::shared_ptr<Result>& result)
{
    auto manager = manager_.lock();
    if (!result || !manager)
        return;
    const ResultUploadRequest request =
        ResultUploadRequest::forResult(*result, *DataSource::sharedDataSource()->appInfo());
    manager->sendRequest(request.type, request.parameters, result);
}

void TransferCenter::uploadMP3(const std::shared_ptr<Result>& result)
{
    auto uploader = std::make_shared<FileUploader>(weak_from_this());
    uploader->setResultData(result);
    // The list is the lasting owner, as the local pointer ends with this method; removeUpload()
    // lets the uploader go after its final report.
    uploads_.push_back(uploader);
    uploader->start();
}

void TransferCenter::fileDownloaderDidFinish(const std::shared_ptr<FileDownloader>& downloader)
{
    auto manager = manager_.lock();
    // The status changes before the manager is told, so whoever it informs already sees the lesson
    // as ready.
    if (downloader->requestType() == kRequestTypeDownloadEncryptedById)
        if (auto lesson = downloader->userData.object<Lesson>())
            lesson->status = Lesson::kStatusReady;
    // A fetched cover is in the image cache under its file (the book's imageCacheKey) before anyone hears of
    // it, as one read from disk is.
    if (downloader->requestType() == kRequestTypeDownLoadBookImage)
        EVImageCache::sharedImageCache()->imageWithFilePath(downloader->saveFilePath(), true);
    if (manager)
        manager->requestFinishWithResult(downloader->userData, downloader->requestType(), downloader->userData);
    // Removed only after the manager has been told, so examMp3IsLoading() still counts a finishing
    // exam download during that call.
    removeDownload(downloader);
    DataSource::sharedDataSource()->saveUserBooks();
}

void TransferCenter::fileDownloaderDidFail(const std::shared_ptr<FileDownloader>& downloader, const RequestErrorPtr& error)
{
    if (downloader->requestType() == kRequestTypeDownloadEncryptedById)
        if (auto lesson = downloader->userData.object<Lesson>())
            lesson->status = Lesson::kStatusDownloadable;
    if (auto manager = manager_.lock())
        manager->requestFinishWithError(error, downloader->requestType(), downloader->userData);
    removeDownload(downloader);
}

// Removes the download and its partial file without telling the manager, whereas a failure is
// passed on and its partial file is not touched here.
void TransferCenter::fileDownloaderWasGivenUp(const std::shared_ptr<FileDownloader>& downloader)
{
    dropDownload(downloader);
}

void TransferCenter::fileDownloaderRefreshProgress(const std::shared_ptr<FileDownloader>& downloader, double progress)
{
    if (auto manager = manager_.lock())
        manager->broadcastDownloadProgress(downloader->requestType(), progress, downloader);
}

void TransferCenter::fileUploaderDidFinish(const std::shared_ptr<FileUploader>& uploader,
                                           const std::shared_ptr<Result>& result)
{
    if (auto manager = manager_.lock())
        manager->fileUploaderDidFinish(result);
    removeUpload(uploader);
}

void TransferCenter::fileUploaderDidFail(const std::shared_ptr<FileUploader>& uploader, const RequestErrorPtr& error)
{
    if (auto manager = manager_.lock())
        manager->fileUploaderDidFail(uploader->resultData(), error);
    removeUpload(uploader);
}

void TransferCenter::fileUploadingWithFileCount(const std::shared_ptr<FileUploader>& uploader, std::int64_t count)
{
    if (auto manager = manager_.lock())
        manager->fileUploadingWithFileCount(uploader->resultData(), count);
}

void TransferCenter::removeDownload(const std::shared_ptr<FileDownloader>& downloader)
{
    downloads_.erase(std::remove(downloads_.begin(), downloads_.end(), downloader), downloads_.end());
}

void TransferCenter::removeUpload(const std::shared_ptr<FileUploader>& uploader)
{
    uploads_.erase(std::remove(uploads_.begin(), uploads_.end(), uploader), uploads_.end());
}

// Asks for the page after the current one when the preloader calls for it. The counter is advanced
// first: with study page 3 current, 4 is stored and "4" is requested.
void TransferCenter::requestNextWordPage(std::uint64_t mode)
{
    auto manager = manager_.lock();
    if (!manager)
        return;
    if (mode == TwoMinutesInfo::TwoMinutesModeStudy) {
        manager->setCurrentStudyPage(manager->currentStudyPage() + 1);
        manager->loadStudyWordWithPage(std::to_string(manager->currentStudyPage()));
        return;
    }
    manager->setCurrentGamePage(manager->currentGamePage() + 1);
    // The modes other than study share the game counter; only the challenge mode sends a demand
    // id, read from the shared instance, and the others pass an empty string.
    const std::string challenge =
        mode == TwoMinutesInfo::TwoMinutesModeChallenge ? TwoMinutesInfo::sharedInstance()->challenge->demandId : "";
    manager->loadGameWordWithPage(std::to_string(manager->currentGamePage()), challenge);
}
