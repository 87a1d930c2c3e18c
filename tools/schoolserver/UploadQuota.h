#pragma once

#include <cstdint>
#include <filesystem>

namespace schoolserver {

/// How much the school server keeps of its uploads: at most `perPupil` bytes in one pupil's folder (the
/// recordings of one device) and `total` bytes below the received folder. Configured under "schoolServer"
/// ("uploadQuotaPerPupil", "uploadQuotaTotal", in bytes); a missing key keeps its default. An upload past
/// either answers 507 (Insufficient Storage).
class UploadQuota {
public:
    static constexpr std::uintmax_t kDefaultPerPupil = 256ull << 20;
    static constexpr std::uintmax_t kDefaultTotal = 8ull << 30;
    static constexpr int kRefusal = 507;

    UploadQuota() = default;
    UploadQuota(std::uintmax_t perPupil, std::uintmax_t total) : perPupil_(perPupil), total_(total) {}
    /// The quota of the shared configuration.
    static UploadQuota configured();

    /// The bytes that still fit in `pupilFolder` (empty: no pupil's folder) and below `received`.
    std::uintmax_t room(const std::filesystem::path& received, const std::filesystem::path& pupilFolder) const;
    /// 0 when `bytes` more fit, `kRefusal` when they do not.
    int refusal(const std::filesystem::path& received, const std::filesystem::path& pupilFolder,
                std::uintmax_t bytes) const;
    /// The bytes of the regular files below `folder`.
    static std::uintmax_t usage(const std::filesystem::path& folder);

private:
    std::uintmax_t perPupil_ = UINTMAX_MAX;
    std::uintmax_t total_ = UINTMAX_MAX;
};

}  // namespace schoolserver
