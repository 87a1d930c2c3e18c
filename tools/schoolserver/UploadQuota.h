#pragma once

#include <cstdint>
#include <chrono>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

namespace schoolserver {

/// How much the school server keeps of its uploads: at most `perPupil` bytes in one pupil's folder (the
/// recordings of one device) and `total` bytes below the received folder. Configured under "schoolServer"
/// ("uploadQuotaPerPupil", "uploadQuotaTotal", in bytes); a missing key keeps its default. An upload past
/// either answers 507 (Insufficient Storage).
/// Room is reserved before an upload is written, and can grow as its bytes arrive: under one lock, the bytes on disk and the bytes still
/// reserved by uploads being written are counted together, so uploads arriving at once never take more
/// than the quota between them. Copies of a quota share its reservations.
class UploadQuota {
public:
    static constexpr std::uintmax_t kDefaultPerPupil = 256ull << 20;
    static constexpr std::uintmax_t kDefaultTotal = 8ull << 30;
    static constexpr int kRefusal = 507;
    static constexpr std::chrono::seconds kOldestWaits{10};

    /// Room held for one upload until it is released (on destruction), by then on disk and counted there.
    class Reservation {
    public:
        Reservation(const Reservation&) = delete;
        Reservation& operator=(const Reservation&) = delete;
        Reservation(Reservation&& other) noexcept;
        ~Reservation();
        std::uintmax_t bytes() const { return bytes_; }

    private:
        friend class UploadQuota;
        struct Ledger;
        Reservation(std::shared_ptr<Ledger> ledger, std::filesystem::path pupilFolder, std::uintmax_t bytes,
                    std::uintmax_t ofTotal, std::uint64_t number);

        std::shared_ptr<Ledger> ledger_;
        std::filesystem::path pupilFolder_;
        std::uintmax_t bytes_ = 0;
        std::uintmax_t ofTotal_ = 0;  // what it holds of the total: `bytes_` less what an earlier one held for it
        std::uint64_t number_ = 0;    // its place in the order reservations were made
    };

    UploadQuota();
    UploadQuota(std::uintmax_t perPupil, std::uintmax_t total);
    /// The quota of the shared configuration.
    static UploadQuota configured();

    /// Holds `bytes` below `received` and in `pupilFolder` (empty: no pupil's folder), or nothing when they
    /// do not fit beside what is on disk and what other uploads hold. With `taking`, the room an earlier
    /// reservation of the same upload holds below `received` (its spooled body, gone once this one's bytes are
    /// written) counts towards the total.
    std::optional<Reservation> reserve(const std::filesystem::path& received, const std::filesystem::path& pupilFolder,
                                       std::uintmax_t bytes, const Reservation* taking = nullptr) const;
    /// Extends `reservation` (one of this quota's) to hold `bytes` in all when what it takes more fits beside what
    /// is on disk and what other uploads hold; false, and the reservation as it was, when it does not. The oldest
    /// reservation held waits up to `kOldestWaits` for others to give room back before it gives up.
    bool grow(Reservation& reservation, const std::filesystem::path& received, std::uintmax_t bytes) const;
    /// Makes `held` hold at least `bytes` below `received` (no pupil's folder): reserves them when it holds
    /// nothing yet, grows it otherwise; false when they do not fit.
    bool hold(std::optional<Reservation>& held, const std::filesystem::path& received, std::uintmax_t bytes) const;
    /// The bytes of the regular files below `folder`.
    static std::uintmax_t usage(const std::filesystem::path& folder);

private:
    /// Whether `total` more bytes below `received` and `pupil` more in `pupilFolder` fit; the ledger is locked.
    bool fitsLocked(const std::filesystem::path& received, const std::filesystem::path& pupilFolder,
                    std::uintmax_t total, std::uintmax_t pupil) const;

    std::uintmax_t perPupil_ = UINTMAX_MAX;
    std::uintmax_t total_ = UINTMAX_MAX;
    std::shared_ptr<Reservation::Ledger> ledger_;
};

}  // namespace schoolserver
