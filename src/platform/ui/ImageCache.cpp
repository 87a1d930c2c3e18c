/*
 * Looks pictures up by URL in memory, then among those whose files are still to be written, then
 * on disk, and load() fetches what none of them has. store() makes a picture available at once and
 * leaves the file to a writer, whose callback drops the unwritten entry. That map is shared with
 * the callback under a mutex, and a counter of pending disk clears keeps lookups away from files
 * about to vanish.
 */
#include "platform/ui/ImageCache.h"

#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Md5.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/StorageFolders.h"
#include "platform/ui/ImageProbe.h"
#include "platform/ui/ImageView.h"

#include <chrono>
#include <cmath>
#include <system_error>

namespace ui {

namespace {
std::unique_ptr<ImageCache>& imageCacheSlot()
{
    static auto cache = std::make_unique<ImageCache>();
    return cache;
}

fnd::Date now() { return fnd::Date::now(*fnd::RunLoop::main()->clock()); }

std::filesystem::file_time_type fileTime(const fnd::Date& date)
{
    const auto since = std::chrono::duration_cast<std::chrono::system_clock::duration>(
        std::chrono::duration<double>(date.secondsSince1970));
    // The file clock may count from another epoch than the system clock, so times are converted
    // and not copied; dateOf() is the way back.
    return std::chrono::file_clock::from_sys(std::chrono::system_clock::time_point(since));
}

fnd::Date dateOf(std::filesystem::file_time_type time)
{
    const auto sys = std::chrono::file_clock::to_sys(time);
    return {std::chrono::duration<double>(sys.time_since_epoch()).count()};
}
} // namespace

ImageCache& ImageCache::shared() { return *imageCacheSlot(); }

void ImageCache::reset() { imageCacheSlot() = std::make_unique<ImageCache>(); }

const std::filesystem::path& ImageCache::folder() const
{
    if (!folder_.empty()) return folder_;
    defaultFolder_ = fnd::StorageFolders::cachesPath() / "ImageCache"; // made by the writer, off the main thread
    return defaultFolder_;
}

std::filesystem::path ImageCache::cachePathForKey(const std::string& url) const
{
    // The hash gives a name of fixed length without slashes or other characters of the URL that a
    // file name cannot hold.
    return folder() / fnd::Md5::hexUpper(url);
}

std::optional<Image> ImageCache::imageFromMemory(const std::string& url) const
{
    auto it = memory_.find(url);
    return it == memory_.end() ? std::nullopt : std::optional<Image>(it->second);
}

std::optional<Image> ImageCache::unwrittenImage(const std::string& url) const
{
    std::lock_guard lock(unwritten_->mutex);
    const auto found = unwritten_->images.find(url);
    return found == unwritten_->images.end() ? std::nullopt : std::optional<Image>(found->second.second);
}

std::optional<Image> ImageCache::cachedImage(const std::string& url)
{
    if (auto image = imageFromMemory(url)) return image;
    // Covers a picture that has left memory before its file exists; it goes back into memory here.
    if (auto image = unwrittenImage(url)) return memory_[url] = *image;
    if (*clearsQueued_ > 0) return std::nullopt; // the files are being removed
    const auto path = cachePathForKey(url);
    const auto bytes = fnd::AtomicFile::read(path);
    const auto size = bytes ? ImageProbe::pixelSize(*bytes) : std::nullopt;
    if (!size) return std::nullopt;
    // Only the dimensions are read from the bytes; the image refers to its file by path. A file
    // that the probe does not recognise counts as missing.
    const Image image = Image::fromFile(path.string(), *size);
    memory_[url] = image;
    return image;
}

bool ImageCache::store(const std::string& url, const std::string& bytes)
{
    const auto size = ImageProbe::pixelSize(bytes);
    if (!size) return false;
    const auto path = cachePathForKey(url);
    // The same date goes into dates_ and onto the file, so storedDate() agrees before and after
    // the write.
    const auto date = now();
    // A host must not look for the file before it is written: the pixels when the codec reads them.
    const Image image = Image::fromBytes(bytes).value_or(Image::fromFile(path.string(), *size));
    memory_[url] = image;
    dates_[url] = date;
    std::uint64_t store = 0;
    {
        std::lock_guard lock(unwritten_->mutex);
        // Numbers each store so that a late callback cannot drop a newer picture. If a URL is
        // stored as 1 and then as 2, the end of write 1 finds number 2 and leaves the entry; the
        // end of write 2 removes it.
        store = ++unwritten_->stores;
        unwritten_->images[url] = {store, image};
    }
    // The callback holds the shared unwritten record and not this, so it does not depend on the
    // cache object, which reset() may replace.
    writer_.changed(path, [bytes] { return bytes; }, [path, url, date, store, unwritten = unwritten_](bool written) {
        std::error_code ec;
        if (written) std::filesystem::last_write_time(path, fileTime(date), ec);
        std::lock_guard lock(unwritten->mutex);
        const auto found = unwritten->images.find(url);
        // The entry goes even when the write failed; the memory copy is not touched.
        if (found != unwritten->images.end() && found->second.first == store) unwritten->images.erase(found);
    });
    return true;
}

void ImageCache::load(const std::string& url, Completion completion)
{
    if (auto image = cachedImage(url)) {
        if (completion) completion(image, {});
        return;
    }
    auto& waiting = waiting_[url];
    waiting.push_back(std::move(completion));
    // The first caller starts the fetch and later ones for the same URL only wait: three loads in
    // a row make one fetch and three completions.
    if (waiting.size() > 1) return;
    if (!fetcher_) return finish(url, std::nullopt, "no picture fetcher is installed");
    fetcher_(url, [this, url](std::optional<std::string> bytes, const std::string& error) {
        if (!bytes) return finish(url, std::nullopt, error.empty() ? "the picture could not be fetched" : error);
        if (!store(url, *bytes)) return finish(url, std::nullopt, "the data is no picture");
        finish(url, imageFromMemory(url), {});
    });
}

void ImageCache::finish(const std::string& url, std::optional<Image> image, const std::string& error)
{
    // The list leaves the map before any completion runs, so a completion may load the same URL
    // again and start a fresh fetch.
    auto waiting = std::move(waiting_[url]);
    waiting_.erase(url);
    for (auto& completion : waiting)
        if (completion) completion(image, error);
}

void ImageCache::setImage(ImageView& view, const std::string& url, std::optional<Image> placeholder,
                          Completion completion)
{
    view.setImage(std::move(placeholder));
    // Records the latest URL for the view, before load() because that may complete at once. If a
    // view asks for A and then B, a late A no longer matches and is not shown.
    wanted_[&view] = url;
    std::weak_ptr<View> weak = view.weak_from_this();
    load(url, [this, weak, url, completion](std::optional<Image> image, const std::string& error) {
        // The view may be gone by now; the completion is still called.
        auto held = weak.lock();
        auto* target = static_cast<ImageView*>(held.get());
        if (target) {
            auto it = wanted_.find(target);
            const bool current = it != wanted_.end() && it->second == url;
            if (current) wanted_.erase(it);
            // After a failed load the placeholder stays.
            if (current && image) target->setImage(image);
        }
        if (completion) completion(image, error);
    });
}

std::optional<fnd::Date> ImageCache::storedDate(const std::string& url) const
{
    // The remembered date comes first, as the file may not be written yet.
    if (const auto found = dates_.find(url); found != dates_.end()) return found->second;
    if (*clearsQueued_ > 0) return std::nullopt; // the files are being removed
    std::error_code ec;
    const auto time = std::filesystem::last_write_time(cachePathForKey(url), ec);
    if (ec) return std::nullopt;
    return dateOf(time);
}

bool ImageCache::clearIfOlderThan(const std::string& url, double seconds)
{
    const auto stored = storedDate(url);
    // Compares whole seconds: stored at 100.9 with a limit of 60, the picture is kept at 160.2
    // (160 - 100 = 60) and is too old at 161.0. An unknown date clears nothing.
    if (!stored || std::floor(now().secondsSince1970) - std::floor(stored->secondsSince1970) <= seconds) return false;
    // One outdated URL empties the whole cache, not just its own entry.
    clearMemory();
    clearDisk();
    return true;
}

void ImageCache::clearDisk()
{
    dates_.clear();
    {
        std::lock_guard lock(unwritten_->mutex);
        unwritten_->images.clear();
    }
    // Raised before the removal is handed over and lowered after it, so with two clears pending,
    // disk lookups resume only when both are done. Pictures in memory are left alone.
    ++*clearsQueued_;
    writer_.perform([folder = folder(), cleared = clearsQueued_] {
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        --*cleared;
    });
}

} // namespace ui
