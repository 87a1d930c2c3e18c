/*
 * Holds one process-wide set of media devices behind a mutex. install replaces it, and current
 * hands out a shared copy or throws while none is set. A caller's copy keeps its devices alive
 * even after another install.
 */
#include "platform/media/MediaDevices.h"

#include <mutex>
#include <stdexcept>

namespace media {

namespace {

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

// Callers hold registryMutex, since the reference gives direct access to the shared pointer.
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
        throw std::logic_error("no media devices are installed: the host installs its audio, movie and camera "
                               "devices before the first screen asks for them");
    return installed();
}

void MediaDevices::install(std::shared_ptr<MediaDevices> devices)
{
    std::lock_guard lock(registryMutex());
    installed() = std::move(devices);
}

} // namespace media
