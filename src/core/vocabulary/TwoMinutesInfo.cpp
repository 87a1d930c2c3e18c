#include "core/vocabulary/TwoMinutesInfo.h"

#include "platform/foundation/StorageFolders.h"

#include <mutex>

namespace {

std::mutex instanceMutex;
std::shared_ptr<TwoMinutesInfo> instance;

}  // namespace

std::shared_ptr<TwoMinutesInfo> TwoMinutesInfo::sharedInstance()
{
    std::lock_guard lock(instanceMutex);
    if (!instance)
        instance = std::make_shared<TwoMinutesInfo>();
    return instance;
}

void TwoMinutesInfo::releaseInstance()
{
    std::lock_guard lock(instanceMutex);
    instance.reset();
}

TwoMinutesInfo::TwoMinutesInfo()
{
    const auto tmp = fnd::StorageFolders::tmp();
    imgDirPath = (tmp / "wordIMG").string();
    mp3DirPath = (tmp / "wordMP3").string();
    fnd::StorageFolders::ensureFolder(imgDirPath);
    fnd::StorageFolders::ensureFolder(mp3DirPath);
}
