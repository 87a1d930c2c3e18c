/*
 * Fetches one file at a time from a link and shows its course in a box over the screen. start
 * replaces a running download, the FileDownloader callbacks feed the box, and the box's button
 * ends in cancel. downloader_ marks the current transfer: callbacks from any other are ignored.
 */
#include "listening/LinkDownload.h"

#include "core/DataSource.h"
#include "core/Lesson.h"
#include "core/ReplyValue.h"
#include "core/ScreenHelpers.h"
#include "core/request/RequestType.h"
#include "core/transfer/FileDownloader.h"
#include "listening/LinkDownloadBox.h"
#include "listening/LinkMaterial.h"

#include <filesystem>

bool LinkDownload::start(const std::string& link, ui::View& screen)
{
    const LinkMaterial::Check check = LinkMaterial::check(link);
    if (check != LinkMaterial::Check::Accepted) {
        ScreenHelpers::showAlert("提示", LinkMaterial::messageOf(check), "确定");
        return false;
    }
    // Comes after the check, so a refused link leaves a running download alone.
    cancel();
    auto lesson = LinkMaterial::make(link);
    // weak_from_this is empty unless a shared_ptr owns this object, so it must be held by one.
    downloader_ = std::make_shared<FileDownloader>(weak_from_this(), LinkMaterial::fetchAddress(link),
                                                   kRequestTypeDownloadExamMP3);
    downloader_->userData = lesson;
    downloader_->start();
    if (!box_) {
        box_ = LinkDownloadBox::make();
        std::weak_ptr<LinkDownload> weak = weak_from_this();
        box_->onButton = [weak] {
            if (auto self = weak.lock()) self->buttonPressed();
        };
    }
    box_->show(screen, lesson->lessonName);
    return true;
}

void LinkDownload::cancel()
{
    if (downloader_) {
        // The path is read while the downloader still exists; the error code overload below keeps
        // a failed removal from throwing.
        const std::string partial = FileDownloader::partialFilePath(downloader_->saveFilePath());
        downloader_->cancel();
        std::error_code ignored;
        if (!downloader_->saveFilePath().empty()) std::filesystem::remove(partial, ignored);
        downloader_.reset();
    }
    if (box_) box_->hide();
}

void LinkDownload::buttonPressed()
{
    // Read before cancel hides the box; onDone then finds no current downloader and may start
    // another.
    const bool done = box_->isDone();
    cancel();
    if (done && onDone) onDone();
}

void LinkDownload::fileDownloaderDidFail(const std::shared_ptr<FileDownloader>& downloader, const RequestErrorPtr&)
{
    if (downloader != downloader_) return;
    cancel();
    ScreenHelpers::showAlert("提示", "下载失败，请检查网络", "确定");
}

void LinkDownload::fileDownloaderDidFinish(const std::shared_ptr<FileDownloader>& downloader)
{
    if (downloader != downloader_) return;
    DataSource::sharedDataSource()->saveUserBooks();
    box_->showDone();
}

void LinkDownload::fileDownloaderRefreshProgress(const std::shared_ptr<FileDownloader>& downloader, double progress)
{
    if (downloader != downloader_) return;
    box_->setProgress(ReplyValue::integerOfText(downloader->size()), progress);
}
