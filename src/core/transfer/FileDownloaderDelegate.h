#pragma once

#include "core/request/RequestError.h"

#include <memory>

class FileDownloader;

// Receiver of a file downloader's reports, on the main thread; every operation is optional.
class FileDownloaderDelegate {
public:
    virtual ~FileDownloaderDelegate() = default;
    // The download failed; the error may be null (an unknown size, a file that is not a picture).
    virtual void fileDownloaderDidFail(const std::shared_ptr<FileDownloader>&, const RequestErrorPtr&) {}
    // The whole file is in its place.
    virtual void fileDownloaderDidFinish(const std::shared_ptr<FileDownloader>&) {}
    // Share of the file on disk, 0 to 1 (not for covers).
    virtual void fileDownloaderRefreshProgress(const std::shared_ptr<FileDownloader>&, double) {}
    // A listening download stopped because its lesson went back to downloadable (the screen
    // gave it up); nothing more comes from it.
    virtual void fileDownloaderWasGivenUp(const std::shared_ptr<FileDownloader>&) {}
};
