/*
 * Serves a picture that is already on disk as a DataParser. The constructor fixes the path and the
 * user data, startIfOnDisk() checks the file and queues the work, and parse() reads through the
 * shared cache.
 */
#include "core/transfer/LocalImageAsynLoader.h"

#include "core/Book.h"
#include "core/MoreApplicationInfo.h"
#include "core/StoragePaths.h"
#include "core/request/RequestType.h"
#include "core/transfer/EVImageCache.h"
#include "platform/foundation/OperationQueue.h"

#include <filesystem>

LocalImageAsynLoader::LocalImageAsynLoader(const std::shared_ptr<Book>& book,
                                           std::weak_ptr<DataParserDelegate> delegate)
    : DataParser({}, kRequestTypeDownLoadBookImage, std::move(delegate)),
      imageFilePath_(EVGetPathWithType(EVPathTypeBookImage, std::shared_ptr<const Book>(book)).value_or(""))
{
    userData = book;
}

LocalImageAsynLoader::LocalImageAsynLoader(const std::shared_ptr<MoreApplicationInfo>& info,
                                           std::weak_ptr<DataParserDelegate> delegate)
    : DataParser({}, kRequestTypeDownloadImg, std::move(delegate)),
      imageFilePath_(
          EVGetPathWithType(EVPathTypeAppImage, std::shared_ptr<const MoreApplicationInfo>(info)).value_or(""))
{
    userData = info;
}

void LocalImageAsynLoader::parse()
{
    setResultObject(EVImageCache::sharedImageCache()->imageWithFilePath(imageFilePath_, true));
    parserFinish();
}

bool LocalImageAsynLoader::startIfOnDisk(fnd::OperationQueue& queue)
{
    // With the error code overload a failed check counts as a missing file instead of throwing.
    std::error_code ignored;
    if (imageFilePath_.empty() || !std::filesystem::exists(imageFilePath_, ignored))
        return false;
    // The queued operation owns the loader, so the caller may drop its own pointer at once.
    queue.addOperation([self = shared_from_this()](const fnd::Operation&) { self->main(); });
    return true;
}
