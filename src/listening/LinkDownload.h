#pragma once

#include "core/transfer/FileDownloaderDelegate.h"

#include <functional>
#include <memory>
#include <string>

class FileDownloader;
class Lesson;
class LinkDownloadBox;
namespace ui {
class View;
}

// The download of a material from a confirmed scanned link, with its box: the link is checked (an alert says
// why one is refused), the new material is fetched into the pupil's listening folder as a listening MP3 and,
// once whole, listed and stored. Cancelling (the box's "取消", a failure, the screen leaving) deletes the
// partly written file and lists nothing. "完成" closes the box and tells the owner.
class LinkDownload : public FileDownloaderDelegate, public std::enable_shared_from_this<LinkDownload> {
public:
    // Starts the download over `screen`; false when the link was refused.
    bool start(const std::string& link, ui::View& screen);
    void cancel();
    bool isRunning() const { return downloader_ != nullptr; }

    const std::shared_ptr<FileDownloader>& fileDownloader() const { return downloader_; }
    // Null before the first download.
    LinkDownloadBox* box() const { return box_.get(); }
    // "完成" was pressed: the new material is last in the list.
    std::function<void()> onDone;

    void fileDownloaderDidFail(const std::shared_ptr<FileDownloader>& downloader, const RequestErrorPtr& error) override;
    void fileDownloaderDidFinish(const std::shared_ptr<FileDownloader>& downloader) override;
    void fileDownloaderRefreshProgress(const std::shared_ptr<FileDownloader>& downloader, double progress) override;

private:
    void buttonPressed();

    std::shared_ptr<FileDownloader> downloader_;
    std::shared_ptr<LinkDownloadBox> box_;
};
