#include "schoolserver/UploadQuota.h"

#include "platform/foundation/Configuration.h"

#include <algorithm>

namespace schoolserver {

namespace fs = std::filesystem;

namespace {

std::uintmax_t left(std::uintmax_t quota, std::uintmax_t used)
{
    return used >= quota ? 0 : quota - used;
}

}  // namespace

UploadQuota UploadQuota::configured()
{
    const auto configuration = fnd::Configuration::shared();
    const auto value = [&](const char* key, std::uintmax_t fallback) {
        const std::int64_t configured = configuration->integer(key, static_cast<std::int64_t>(fallback));
        return configured < 0 ? fallback : static_cast<std::uintmax_t>(configured);
    };
    return {value("schoolServer.uploadQuotaPerPupil", kDefaultPerPupil),
            value("schoolServer.uploadQuotaTotal", kDefaultTotal)};
}

std::uintmax_t UploadQuota::usage(const fs::path& folder)
{
    std::uintmax_t bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->path().filename().string().front() == '.') {
            it.disable_recursion_pending();  // uploads still arriving, and temporary files
            continue;
        }
        if (it->is_regular_file(ec))
            bytes += it->file_size(ec);
    }
    return bytes;
}

std::uintmax_t UploadQuota::room(const fs::path& received, const fs::path& pupilFolder) const
{
    std::uintmax_t room = total_ == UINTMAX_MAX ? UINTMAX_MAX : left(total_, usage(received));
    if (!pupilFolder.empty() && perPupil_ != UINTMAX_MAX)
        room = std::min(room, left(perPupil_, usage(pupilFolder)));
    return room;
}

int UploadQuota::refusal(const fs::path& received, const fs::path& pupilFolder, std::uintmax_t bytes) const
{
    return bytes > room(received, pupilFolder) ? kRefusal : 0;
}

}  // namespace schoolserver
