#include "platform/media/MediaDevices.h"

#include "platform/media/FakeMediaDevices.h"

#include <mutex>

namespace media {

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::shared_ptr<MediaDevices>& installed()
{
    static std::shared_ptr<MediaDevices> devices;
    return devices;
}

} // namespace

std::shared_ptr<MediaDevices> MediaDevices::current()
{
    std::lock_guard lock(registryMutex());
    if (!installed())
        installed() = std::make_shared<FakeMediaDevices>();
    return installed();
}

void MediaDevices::install(std::shared_ptr<MediaDevices> devices)
{
    std::lock_guard lock(registryMutex());
    installed() = std::move(devices);
}

} // namespace media
