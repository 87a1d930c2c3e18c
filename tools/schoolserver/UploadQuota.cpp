/*
 * Grants room for uploads under two limits, one for everything received and one per pupil. What
 * counts as used is the files on disk plus the room promised to reservations, which a shared
 * ledger records. reserve and grow check and book under the ledger's mutex, so two uploads cannot
 * be promised the same bytes. Destroying a reservation gives its room back and wakes a grow that
 * waits for it.
 */
#include "schoolserver/UploadQuota.h"

#include "platform/foundation/Configuration.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <set>

namespace schoolserver {

namespace fs = std::filesystem;

// The quota and its reservations share ownership of this, so a reservation may outlive the quota
// that made it. The totals hold promised bytes only; files on disk are measured afresh by usage.
struct UploadQuota::Reservation::Ledger {
    std::mutex mutex;
    std::condition_variable released;  // a reservation went, giving its room back
    std::uintmax_t total = 0;
    std::map<fs::path, std::uintmax_t> byPupil;
    std::uint64_t made = 0;        // reservations made so far, which numbers them in order
    std::set<std::uint64_t> held;  // the numbers of those still held
    std::uint64_t oldestWaiting = 0;  // the number of the oldest when it waits for room, else 0
};

namespace {

std::uintmax_t left(std::uintmax_t quota, std::uintmax_t used)
{
    // Guards the unsigned subtraction: 130 used of 100 gives 0, not a huge wrapped number.
    return used >= quota ? 0 : quota - used;
}

}  // namespace

UploadQuota::Reservation::Reservation(std::shared_ptr<Ledger> ledger, fs::path pupilFolder, std::uintmax_t bytes,
                                      std::uintmax_t ofTotal, std::uint64_t number)
    : ledger_(std::move(ledger)), pupilFolder_(std::move(pupilFolder)), bytes_(bytes), ofTotal_(ofTotal),
      number_(number)
{
}

// Moving leaves other.ledger_ null, which makes its destructor do nothing, so the room is given
// back only once.
UploadQuota::Reservation::Reservation(Reservation&& other) noexcept
    : ledger_(std::move(other.ledger_)), pupilFolder_(std::move(other.pupilFolder_)), bytes_(other.bytes_),
      ofTotal_(other.ofTotal_), number_(other.number_)
{
    other.bytes_ = 0;
    other.ofTotal_ = 0;
}

UploadQuota::Reservation::~Reservation()
{
    if (!ledger_)
        return;
    {
        std::lock_guard lock(ledger_->mutex);
        // The two amounts can differ, because reserve may charge less to the total than to the
        // pupil.
        ledger_->total -= ofTotal_;
        // An entry that falls to zero is removed, so the map does not grow with each pupil who
        // ever uploaded.
        if (!pupilFolder_.empty() && (ledger_->byPupil[pupilFolder_] -= bytes_) == 0)
            ledger_->byPupil.erase(pupilFolder_);
        ledger_->held.erase(number_);
    }
    // Notifies after unlocking, so a woken thread need not wait for this one to let go of the
    // mutex.
    ledger_->released.notify_all();
}

UploadQuota::UploadQuota() : ledger_(std::make_shared<Reservation::Ledger>()) {}

UploadQuota::UploadQuota(std::uintmax_t perPupil, std::uintmax_t total)
    : perPupil_(perPupil), total_(total), ledger_(std::make_shared<Reservation::Ledger>())
{
}

UploadQuota UploadQuota::configured()
{
    const auto configuration = fnd::Configuration::shared();
    const auto value = [&](const char* key, std::uintmax_t fallback) {
        // A negative setting falls back to the default, while 0 is kept and leaves no room at all.
        const std::int64_t configured = configuration->integer(key, static_cast<std::int64_t>(fallback));
        return configured < 0 ? fallback : static_cast<std::uintmax_t>(configured);
    };
    return {value("schoolServer.uploadQuotaPerPupil", kDefaultPerPupil),
            value("schoolServer.uploadQuotaTotal", kDefaultTotal)};
}

// Walks the whole tree on each call. A folder that does not exist counts as 0 bytes.
std::uintmax_t UploadQuota::usage(const fs::path& folder)
{
    std::uintmax_t bytes = 0;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        // StateFile's temporary names start with a dot and are skipped here too.
        if (it->path().filename().string().front() == '.') {
            it.disable_recursion_pending();  // uploads still arriving, and temporary files
            continue;
        }
        if (it->is_regular_file(ec))
            bytes += it->file_size(ec);
    }
    return bytes;
}

// The caller must hold the ledger's mutex. With a total of 100, 60 on disk and 30 promised, 10
// more bytes fit and 11 do not. UINTMAX_MAX stands for no limit and saves the walk over the files.
bool UploadQuota::fitsLocked(const fs::path& received, const fs::path& pupilFolder, std::uintmax_t total,
                             std::uintmax_t pupil) const
{
    const std::uintmax_t totalRoom =
        total_ == UINTMAX_MAX ? UINTMAX_MAX : left(total_, usage(received) + ledger_->total);
    std::uintmax_t pupilRoom = UINTMAX_MAX;
    if (!pupilFolder.empty() && perPupil_ != UINTMAX_MAX) {
        // find, unlike [], adds no entry for a pupil who has nothing reserved.
        const auto held = ledger_->byPupil.find(pupilFolder);
        pupilRoom = left(perPupil_, usage(pupilFolder) + (held == ledger_->byPupil.end() ? 0 : held->second));
    }
    return total <= totalRoom && pupil <= pupilRoom;
}

std::optional<UploadQuota::Reservation> UploadQuota::reserve(const fs::path& received, const fs::path& pupilFolder,
                                                             std::uintmax_t bytes, const Reservation* taking) const
{
    // Room that `taking` already holds is not charged to the total again, but the pupil is charged
    // in full: 50 bytes taking 30 cost the total 20 and the pupil 50. min keeps the difference
    // from wrapping when `taking` holds more than `bytes`.
    const std::uintmax_t ofTotal = taking ? bytes - std::min(bytes, taking->bytes()) : bytes;
    std::lock_guard lock(ledger_->mutex);
    if (!fitsLocked(received, pupilFolder, ofTotal, bytes))
        return std::nullopt;
    ledger_->total += ofTotal;
    if (!pupilFolder.empty())
        ledger_->byPupil[pupilFolder] += bytes;
    // Numbers start at 1, which leaves 0 free to mean that nobody waits.
    const std::uint64_t number = ++ledger_->made;
    ledger_->held.insert(number);
    return Reservation(ledger_, pupilFolder, bytes, ofTotal, number);
}

// `bytes` is the new whole size, not the increase: from 40 to 100 books 60 more. The reservation's
// size is read before the lock is taken, so only one thread at a time may use a given reservation.
bool UploadQuota::grow(Reservation& reservation, const fs::path& received, std::uintmax_t bytes) const
{
    if (bytes <= reservation.bytes_)
        return true;
    const std::uintmax_t more = bytes - reservation.bytes_;
    std::unique_lock lock(ledger_->mutex);
    // Uploads that grow side by side could each hold a part of the room and all be refused together. The oldest
    // of them waits a while for the room the younger ones give back when they are refused, so one completes; while
    // it waits, no younger one grows into that room.
    if (ledger_->oldestWaiting && ledger_->oldestWaiting < reservation.number_)
        return false;
    // Fixed once, so wakes that bring too little room do not lengthen the wait.
    const auto deadline = std::chrono::steady_clock::now() + kOldestWaits;
    bool fits = fitsLocked(received, reservation.pupilFolder_, more, more);
    // The set is ordered, so its first number is the oldest. Say two uploads hold 40 each of 100
    // and both want 70: the older needs 30, finds 20 and waits. Once the younger is refused and
    // its reservation is destroyed, 60 are free and the older goes on.
    if (!fits && !ledger_->held.empty() && *ledger_->held.begin() == reservation.number_) {
        ledger_->oldestWaiting = reservation.number_;
        // Waiting releases the mutex, which the destructors of other reservations need to give
        // room back.
        while (!fits && ledger_->released.wait_until(lock, deadline) == std::cv_status::no_timeout)
            fits = fitsLocked(received, reservation.pupilFolder_, more, more);
        // Looks once more after the timeout, since files deleted from disk make room without a
        // notification.
        fits = fits || fitsLocked(received, reservation.pupilFolder_, more, more);
        // Cleared on success and on timeout alike, or younger reservations would go on being
        // refused.
        ledger_->oldestWaiting = 0;
    }
    if (!fits)
        return false;
    // The ledger and the reservation grow by the same amount, so the destructor later subtracts
    // exactly what was added.
    ledger_->total += more;
    if (!reservation.pupilFolder_.empty())
        ledger_->byPupil[reservation.pupilFolder_] += more;
    reservation.bytes_ += more;
    reservation.ofTotal_ += more;
    return true;
}

bool UploadQuota::hold(std::optional<Reservation>& held, const fs::path& received, std::uintmax_t bytes) const
{
    if (held)
        return grow(*held, received, bytes);
    // The empty pupil folder means that this room counts against the total only. When a later grow
    // is refused, `held` keeps what it already had.
    if (std::optional<Reservation> made = reserve(received, {}, bytes))
        held.emplace(std::move(*made));
    return held.has_value();
}

}  // namespace schoolserver
