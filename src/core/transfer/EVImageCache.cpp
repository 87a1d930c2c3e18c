/*
 * Keeps encoded images in memory under a name or path, within a byte limit, and drops the least
 * recently used first. A map holds the entries and a list holds their keys, newest in front; each
 * entry stores its place in that list, so a hit moves to the front without a search. The map, the
 * list and the byte total must change together under the instance lock, which the Locked helpers
 * expect to be held already. A separate lock guards the shared instance.
 */
#include "core/transfer/EVImageCache.h"

#include "platform/ui/ImageCatalog.h"

namespace {

std::mutex sharedLock;
std::shared_ptr<EVImageCache> sharedCache;

bool endsWith(const std::string& text, const std::string& ending)
{
    return text.size() >= ending.size() && text.compare(text.size() - ending.size(), ending.size(), ending) == 0;
}

// Through the kit's picture lookup, so the cache and the image views find the same file for a name.
ImagePtr loadResource(const std::string& name)
{
    const auto file = ui::ImageCatalog::shared().resolve(name);
    return file.empty() ? nullptr : EncodedImage::fromFile(file.string());
}

}  // namespace

std::shared_ptr<EVImageCache> EVImageCache::sharedImageCache()
{
    std::lock_guard lock(sharedLock);
    if (!sharedCache)
        sharedCache = std::make_shared<EVImageCache>();
    return sharedCache;
}

void EVImageCache::purgeSharedImageCache()
{
    std::lock_guard lock(sharedLock);
    // Holders of the old cache can go on using it; the next sharedImageCache call makes a new,
    // empty one.
    sharedCache.reset();
}

EVImageCache::EVImageCache(std::size_t maxBytes) : maxBytes_(maxBytes) {}

ImagePtr EVImageCache::imageNamed(const std::string& name, bool cache)
{
    if (name.empty())
        return nullptr;
    // "logo" and "logo.png" share one entry, under the key "logo.png".
    const std::string key = endsWith(name, ".png") ? name : name + ".png";
    if (key.find("..") != std::string::npos || key.front() == '/')
        return nullptr;  // resource names stay inside the resources
    return loadThrough(key, key, cache, &loadResource);
}

ImagePtr EVImageCache::imageWithFilePath(const std::string& path, bool cache)
{
    if (path.empty())
        return nullptr;
    return loadThrough(path, path, cache, &EncodedImage::fromFile);
}

ImagePtr EVImageCache::loadThrough(const std::string& key, const std::string& source, bool cache, Loader load)
{
    // Held during the load as well, so two threads asking for the same cached image do not both
    // read the file; other calls on this cache wait meanwhile.
    std::lock_guard lock(lock_);
    // The cache flag governs storing alone: an image already held is returned either way.
    if (ImagePtr found = findLocked(key))
        return found;
    ImagePtr image = load(source);
    if (image && cache)
        storeLocked(image, key);
    return image;
}

ImagePtr EVImageCache::imageWithKey(const std::string& key)
{
    std::lock_guard lock(lock_);
    return findLocked(key);
}

void EVImageCache::addImage(const ImagePtr& image, const std::string& key)
{
    if (!image || key.empty())
        return;
    std::lock_guard lock(lock_);
    storeLocked(image, key);
}

void EVImageCache::removeUnusedImages()
{
    std::lock_guard lock(lock_);
    for (auto entry = images_.begin(); entry != images_.end();) {
        // Taken before the erase, which invalidates entry.
        auto next = std::next(entry);
        // A count of 1 means the map holds the last reference.
        if (entry->second.image.use_count() == 1)
            eraseLocked(entry);
        entry = next;
    }
}

void EVImageCache::removeImageForKey(const std::string& key)
{
    std::lock_guard lock(lock_);
    if (auto found = images_.find(key); found != images_.end())
        eraseLocked(found);
}

void EVImageCache::removeAllImages()
{
    std::lock_guard lock(lock_);
    images_.clear();
    recent_.clear();
    totalBytes_ = 0;
}

void EVImageCache::removeImage(const ImagePtr& image)
{
    if (!image)
        return;
    std::lock_guard lock(lock_);
    for (auto entry = images_.begin(); entry != images_.end();) {
        // The loop runs to the end because one image can be stored under several keys.
        auto next = std::next(entry);
        if (entry->second.image == image)
            eraseLocked(entry);
        entry = next;
    }
}

std::size_t EVImageCache::count() const
{
    std::lock_guard lock(lock_);
    return images_.size();
}

std::size_t EVImageCache::totalBytes() const
{
    std::lock_guard lock(lock_);
    return totalBytes_;
}

ImagePtr EVImageCache::findLocked(const std::string& key)
{
    auto found = images_.find(key);
    if (found == images_.end())
        return nullptr;
    // Splicing moves the node itself, so the iterator stored in the entry stays valid.
    recent_.splice(recent_.begin(), recent_, found->second.recent);
    return found->second.image;
}

void EVImageCache::storeLocked(const ImagePtr& image, const std::string& key)
{
    // Removed first so its bytes are not counted twice; an image too big to store therefore still
    // clears the old one under its key.
    if (auto found = images_.find(key); found != images_.end())
        eraseLocked(found);
    if (image->cost() > maxBytes_)
        return;  // would push out everything else and still not fit
    // With a limit of 100 and images of 60 (oldest) and 30 held, adding 50 drops the 60, since 30
    // + 50 fits.
    while (totalBytes_ + image->cost() > maxBytes_ && !recent_.empty())
        eraseLocked(images_.find(recent_.back()));
    recent_.push_front(key);
    images_[key] = Entry{image, recent_.begin()};
    totalBytes_ += image->cost();
}

void EVImageCache::eraseLocked(std::map<std::string, Entry>::iterator entry)
{
    // The map erase comes last because it destroys the entry that the cost and the list position
    // are read from.
    totalBytes_ -= entry->second.image->cost();
    recent_.erase(entry->second.recent);
    images_.erase(entry);
}
