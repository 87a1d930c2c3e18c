#pragma once

#include "platform/foundation/BackgroundFileWriter.h"
#include "platform/foundation/Date.h"
#include "platform/ui/Image.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace ui {

class ImageView;

// The download cache of pictures by address: a memory store, a disk store of one file per address (named
// by the MD5 of the address) whose file time is the moment it was stored on the main clock, and the fetch
// of missing pictures through an installed fetcher. Data that is no picture is reported as a failure and
// never stored. Files are written and removed in the background (a BackgroundFileWriter), so the main thread never
// waits for the disk; what was stored or cleared is seen at once all the same.
class ImageCache {
public:
    using Completion = std::function<void(std::optional<Image> image, const std::string& error)>;
    using FetchDone = std::function<void(std::optional<std::string> bytes, const std::string& error)>;
    using Fetcher = std::function<void(const std::string& url, FetchDone done)>;

    static ImageCache& shared();
    // A fresh cache over "<caches>/ImageCache" without a fetcher (tests start each case afresh).
    static void reset();

    void setFetcher(Fetcher fetcher) { fetcher_ = std::move(fetcher); }
    void setFolder(std::filesystem::path folder) { folder_ = std::move(folder); }
    const std::filesystem::path& folder() const;
    std::filesystem::path cachePathForKey(const std::string& url) const;

    std::optional<Image> imageFromMemory(const std::string& url) const;
    // From memory, else from disk (then kept in memory too).
    std::optional<Image> cachedImage(const std::string& url);
    // Keeps the bytes when they are a picture; false otherwise. The picture is in memory at once (its pixels when
    // the codec reads them, as its file is not there yet); a file that cannot be written is logged, and the picture
    // is fetched again in a later run.
    bool store(const std::string& url, const std::string& bytes);
    // Delivers from the cache at once, else fetches; several requests for one address share one fetch.
    void load(const std::string& url, Completion completion);
    // Shows `placeholder` in the view, then the picture when it arrives (unless the view has been given
    // another address meanwhile); `completion` hears the outcome.
    void setImage(ImageView& view, const std::string& url, std::optional<Image> placeholder, Completion completion = {});

    // When the address's disk file was stored more than `seconds` before now, empties memory and disk
    // and returns true.
    bool clearIfOlderThan(const std::string& url, double seconds);
    std::optional<fnd::Date> storedDate(const std::string& url) const;
    void clearMemory() { memory_.clear(); }
    void clearDisk();
    // Waits until the files stored and cleared before it are written and removed.
    bool synchronize() { return writer_.synchronize(); }

private:
    // Pictures whose files are being written, by address, with the store that wrote them.
    struct Unwritten {
        std::mutex mutex;
        std::map<std::string, std::pair<std::uint64_t, Image>> images;
        std::uint64_t stores = 0;
    };

    void finish(const std::string& url, std::optional<Image> image, const std::string& error);
    std::optional<Image> unwrittenImage(const std::string& url) const;

    std::filesystem::path folder_;
    mutable std::filesystem::path defaultFolder_;
    Fetcher fetcher_;
    std::map<std::string, Image> memory_;
    std::map<std::string, std::vector<Completion>> waiting_;
    std::map<const ImageView*, std::string> wanted_;
    std::map<std::string, fnd::Date> dates_; // stored since the disk was last cleared
    const std::shared_ptr<Unwritten> unwritten_ = std::make_shared<Unwritten>();
    const std::shared_ptr<std::atomic<int>> clearsQueued_ = std::make_shared<std::atomic<int>>(0);
    // Last member: destroyed first, it lets the queued writes finish.
    fnd::BackgroundFileWriter writer_{"ImageCache"};
};

} // namespace ui
