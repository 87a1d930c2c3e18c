/*
 * Downloads one file into a ".part" beside its final place and renames it once it is known to be
 * whole. start() picks the path and hands the transfer callbacks that lead to didAccept(),
 * didProgress() and didComplete(); failures, also those found after the last byte, end in
 * didFail(). The part's length on disk is what a later start resumes from, so it is deleted only
 * when its bytes can't be continued. The object must be owned by a shared_ptr, because callbacks
 * and reports take their pointers from it.
 */
#include "core/transfer/FileDownloader.h"
#include "platform/foundation/StorageFolders.h"

#include "core/AppClock.h"
#include "core/Book.h"
#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/StoragePaths.h"
#include "core/request/RequestError.h"
#include "core/request/RequestType.h"
#include "core/transfer/EncodedImage.h"
#include "platform/foundation/Configuration.h"
#include "platform/foundation/RunLoop.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>

namespace fs = std::filesystem;

namespace {
// Both limits are included: 2147483647 fits, 2147483648 does not.
bool fitsInt32(std::int64_t value) { return value >= INT32_MIN && value <= INT32_MAX; }
} // namespace

FileDownloader::FileDownloader(std::weak_ptr<FileDownloaderDelegate> delegate, std::string urlString, int requestType)
    : delegate_(std::move(delegate)), urlString_(std::move(urlString)), requestType_(requestType)
{
}

FileDownloader::~FileDownloader()
{
    cancel();
}

std::int64_t FileDownloader::getFileSize(const std::string& path)
{
    std::error_code error;
    const auto size = fs::file_size(path, error);
    // A missing file counts as 0 bytes, which for a part simply means starting from the beginning.
    return error ? 0 : static_cast<std::int64_t>(size);
}

std::string FileDownloader::partialFilePath(const std::string& savePath)
{
    // The part lies in the same folder as the finished file, so installing it is a rename and not
    // a copy.
    return savePath + ".part";
}

void FileDownloader::start()
{
    // An earlier transfer has to stop first, since it would write to the same part.
    cancel();
    const bool firstStart = !startedBefore_;
    startedBefore_ = true;
    if (!chooseSavePath()) {
        failLater(nullptr);
        return;
    }
    std::error_code ignored;
    // A new listening download replaces an earlier file of its lesson; its ".part" is resumed like any other,
    // and a part that belongs to no file the server has is started again by the transfer itself.
    if (requestType_ == kRequestTypeDownloadExamMP3 && firstStart)
        fs::remove(saveFilePath_, ignored);
    fnd::StorageFolders::ensureFolder(fs::path(saveFilePath_).parent_path());
    // Shows the resumed bytes at once, before the server has answered.
    writtenTotal_ = getFileSize(partialFilePath(saveFilePath_));

    // The callbacks hold the downloader weakly: it owns the transfer, and a strong pointer here
    // could keep both alive. Once the downloader is gone they do nothing.
    std::weak_ptr<FileDownloader> weak = weak_from_this();
    net::FileDownload::Handlers handlers;
    handlers.accepted = [weak](std::int64_t inFile, std::int64_t expected) {
        if (auto self = weak.lock())
            self->didAccept(inFile, expected);
    };
    handlers.progress = [weak](std::int64_t inFile, std::int64_t) {
        if (auto self = weak.lock())
            self->didProgress(inFile);
    };
    handlers.completed = [weak](std::int64_t inFile, std::int64_t) {
        if (auto self = weak.lock())
            self->didComplete(inFile);
    };
    handlers.failed = [weak](const net::HttpError& error) {
        auto self = weak.lock();
        if (!self)
            return;
        if (error.kind == net::HttpError::Kind::Incomplete) {
            std::error_code ignored;  // a body longer than its size: no resume can mend it
            // Removed before didFail(), so a delegate that starts again from within the report
            // begins with no bytes.
            fs::remove(partialFilePath(self->saveFilePath_), ignored);
        }
        self->didFail(RequestError::fromHttp(error));
    };
    isLoading_ = true;
    const std::int64_t sizeLimit =
        fnd::Configuration::shared()->integer("net.maxDownloadBytes", net::FileDownload::kDefaultSizeLimit);
    transfer_ = net::FileDownload::start(urlString_, partialFilePath(saveFilePath_), idleTimeout_, std::move(handlers),
                                         nullptr, sizeLimit);
}

void FileDownloader::cancel()
{
    // Also runs from the destructor, so it must not call shared_from_this() or the delegate. The
    // part is left alone for a later resume.
    if (transfer_)
        transfer_->cancel();
    transfer_.reset();
    isLoading_ = false;
}

bool FileDownloader::chooseSavePath()
{
    // A path once set or chosen is kept, so a repeated start finds the same part. When the user
    // data is absent or the type is not listed, the path stays empty and start() reports a
    // failure.
    if (!saveFilePath_.empty())
        return true;
    std::optional<std::string> path;
    switch (requestType_) {
    case kRequestTypeDownLoadBookImage:
        if (auto book = userData.object<Book>())
            path = EVGetPathWithType(EVPathTypeBookImage, std::shared_ptr<const Book>(book));
        break;
    case kRequestTypeDownloadEncryptedById:
    case kRequestTypeDownloadLog2Zip:
        if (auto item = lesson())
            path = EVGetPathWithType(requestType_ == kRequestTypeDownloadEncryptedById ? EVPathTypeLessonPackage
                                                                                       : EVPathTypeLessonLogZip,
                                     std::shared_ptr<const Lesson>(item));
        break;
    case kRequestTypeDownloadExamMP3:
        // Negative ids name link materials; ids beyond 32 bits would name another material's player.
        if (auto item = lesson(); item && fitsInt32(item->bookIndexID) && fitsInt32(item->lessonId)) {
            // Book index 12 and lesson 345 give "12_345.mp3".
            if (auto folder = EVGetPathWithType(EVPathTypeExamMP3Dir))
                path = *folder + "/" + std::to_string(item->bookIndexID) + "_" + std::to_string(item->lessonId) + ".mp3";
        }
        break;
    default:
        break;
    }
    saveFilePath_ = path.value_or("");
    return !saveFilePath_.empty();
}

std::shared_ptr<Lesson> FileDownloader::lesson() const
{
    return userData.object<Lesson>();
}

void FileDownloader::didAccept(std::int64_t inFile, std::int64_t expected)
{
    writtenTotal_ = inFile;
    // An expected size of 0 is treated below as unknown.
    fileSize_ = expected;
    size_ = std::to_string(expected);
}

void FileDownloader::didProgress(std::int64_t inFile)
{
    writtenTotal_ = inFile;
    if (requestType_ == kRequestTypeDownLoadBookImage)
        return;
    // 300 of 1200 bytes give 0.25. The share is capped at 1, and stays 0 while the size is
    // unknown, which also avoids dividing by zero.
    const double progress =
        fileSize_ > 0 ? std::min(1.0, static_cast<double>(inFile) / static_cast<double>(fileSize_)) : 0.0;
    auto item = lesson();
    if (item)
        item->downloadProgress = progress;
    // The lesson's status is the signal to give up. The transfer is cancelled before the delegate
    // hears of it, so isLoading() is already false then, and the part remains.
    if (requestType_ == kRequestTypeDownloadExamMP3 && item && item->status == Lesson::kStatusDownloadable) {
        cancel();
        if (auto delegate = delegate_.lock())
            delegate->fileDownloaderWasGivenUp(shared_from_this());
        return;
    }
    if (auto delegate = delegate_.lock())
        delegate->fileDownloaderRefreshProgress(shared_from_this(), progress);
}

void FileDownloader::didComplete(std::int64_t inFile)
{
    transfer_.reset();
    isLoading_ = false;
    writtenTotal_ = inFile;
    // A listening MP3 served without a size is whole when its body ended normally.
    const bool wholeOfUnknownSize = fileSize_ == 0 && writtenTotal_ > 0 && requestType_ == kRequestTypeDownloadExamMP3;
    // With an unknown size the test stops before holdsWholeFile(), which would see 500 bytes as
    // more than 0 and delete the part. So 500 bytes of unknown size pass for a listening MP3 and
    // fail for a lesson package.
    if (!wholeOfUnknownSize && (fileSize_ == 0 || !holdsWholeFile())) {
        didFail(std::make_shared<RequestError>(RequestError{
            RequestError::Kind::Incomplete, 0,
            "the body held " + std::to_string(writtenTotal_) + " bytes of " + std::to_string(fileSize_)}));
        return;
    }
    if (!installFile()) {
        didFail(nullptr);
        return;
    }
    // The lesson is updated before the report, so the delegate finds it ready and listed.
    if (requestType_ == kRequestTypeDownloadExamMP3)
        markListeningLessonLoaded();
    if (auto delegate = delegate_.lock())
        delegate->fileDownloaderDidFinish(shared_from_this());
}

bool FileDownloader::holdsWholeFile()
{
    // For a size of 1000, a part of 1200 bytes is deleted and one of 800 is kept for a resume;
    // both return false.
    if (writtenTotal_ > fileSize_) {
        std::error_code ignored;  // more than the whole file: no resume can mend it
        fs::remove(partialFilePath(saveFilePath_), ignored);
    }
    return writtenTotal_ == fileSize_;
}

bool FileDownloader::installFile()
{
    const std::string partial = partialFilePath(saveFilePath_);
    std::error_code error;
    // The cover is tested while it still has its temporary name, so an earlier good cover is not
    // replaced by a bad one.
    if (requestType_ == kRequestTypeDownLoadBookImage && !EncodedImage::fromFile(partial)) {
        fs::remove(partial, error);  // an error page, not a cover: start afresh next time
        return false;
    }
    // The rename replaces an existing file. If it fails, the part stays and the delegate gets a
    // null error.
    fs::rename(partial, saveFilePath_, error);
    return !error;
}

void FileDownloader::markListeningLessonLoaded()
{
    auto item = lesson();
    // Only a lesson still marked as downloading moves on; a status set by someone else in the
    // meantime is left as it is.
    if (!item || item->status != Lesson::kStatusDownloading)
        return;
    item->status = Lesson::kStatusReady;
    item->loadedDate = AppClock::now();
    item->isSelected = false;
    item->isStick = false;
    auto& list = DataSource::sharedDataSource()->ExamLessonsArray;
    // Matches the same object or an equal lesson, so downloading again adds no second entry; null
    // entries are skipped.
    const bool listed = std::any_of(list.begin(), list.end(), [&](const std::shared_ptr<Lesson>& other) {
        return other == item || (other && other->isEqual(*item));
    });
    if (!listed)
        list.push_back(item);
}

void FileDownloader::didFail(const RequestErrorPtr& error)
{
    // The state is cleared and the lesson marked before the delegate is called, so the delegate
    // may start the download again from its report.
    transfer_.reset();
    isLoading_ = false;
    if (requestType_ == kRequestTypeDownloadExamMP3)
        if (auto item = lesson())
            item->status = Lesson::kStatusMissing;
    if (auto delegate = delegate_.lock())
        delegate->fileDownloaderDidFail(shared_from_this(), error);
}

void FileDownloader::failLater(const RequestErrorPtr& error)
{
    isLoading_ = true;
    std::weak_ptr<FileDownloader> weak = weak_from_this();
    // The failure comes from the main loop, after start() has returned. Setting isLoading_ makes
    // the wait look like a running download; if it has been cleared when the task runs, nothing is
    // reported.
    fnd::RunLoop::main()->post([weak, error] {
        if (auto self = weak.lock(); self && self->isLoading_)
            self->didFail(error);
    });
}
