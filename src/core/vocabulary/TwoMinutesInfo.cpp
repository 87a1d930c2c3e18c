/*
 * Keeps the one shared round behind a mutex and looks after the two media folders in temporary
 * storage. sharedInstance creates the round on demand, currentInstance only looks, and
 * releaseInstance forgets it and then tells the observers. Whoever still holds the pointer keeps
 * the old round alive, so background work has to compare its round with currentInstance before
 * acting on it.
 */
#include "core/vocabulary/TwoMinutesInfo.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/StorageFolders.h"

#include <filesystem>
#include <mutex>

namespace {

std::mutex instanceMutex;
std::shared_ptr<TwoMinutesInfo> instance;

std::filesystem::path pictureFolder()
{
    return fnd::StorageFolders::tmp() / "wordIMG";
}

std::filesystem::path soundFolder()
{
    return fnd::StorageFolders::tmp() / "wordMP3";
}

}  // namespace

std::shared_ptr<TwoMinutesInfo> TwoMinutesInfo::sharedInstance()
{
    std::lock_guard lock(instanceMutex);
    if (!instance)
        instance = std::make_shared<TwoMinutesInfo>();
    return instance;
}

std::shared_ptr<TwoMinutesInfo> TwoMinutesInfo::currentInstance()
{
    std::lock_guard lock(instanceMutex);
    return instance;
}

void TwoMinutesInfo::releaseInstance()
{
    {
        std::lock_guard lock(instanceMutex);
        instance.reset();
    }
    // Posted after the lock is released: an observer that asks for the instance takes the same
    // mutex, which cannot be locked twice by one thread.
    fnd::NotificationCenter::defaultCenter().post(kDidReleaseNotification);
}

TwoMinutesInfo::TwoMinutesInfo()
{
    imgDirPath = pictureFolder().string();
    mp3DirPath = soundFolder().string();
    fnd::StorageFolders::ensureFolder(imgDirPath);
    fnd::StorageFolders::ensureFolder(mp3DirPath);
}

std::int64_t TwoMinutesInfo::cacheSize()
{
    return folderSizeAtPath(pictureFolder().string()) + folderSizeAtPath(soundFolder().string());
}

std::int64_t TwoMinutesInfo::folderSizeAtPath(const std::string& path)
{
    std::error_code error;
    if (!std::filesystem::exists(path, error))
        return 0;
    std::int64_t total = 0;
    // The error-code forms keep the walk from throwing; at the first error it stops and the sum so
    // far is returned.
    for (auto it = std::filesystem::recursive_directory_iterator(path, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
        total += fileSizeAtPath(it->path().string());
    return total;
}

std::int64_t TwoMinutesInfo::fileSizeAtPath(const std::string& path)
{
    std::error_code error;
    // Folders and missing files count as 0, so the walk can pass in whatever it meets.
    if (!std::filesystem::is_regular_file(path, error))
        return 0;
    const auto size = std::filesystem::file_size(path, error);
    return error ? 0 : static_cast<std::int64_t>(size);
}

void TwoMinutesInfo::clearCache()
{
    std::error_code ignored;
    std::filesystem::remove_all(pictureFolder(), ignored);
    std::filesystem::remove_all(soundFolder(), ignored);
}
