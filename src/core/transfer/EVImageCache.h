#pragma once

#include "core/transfer/EncodedImage.h"

#include <cstddef>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>

// The process-wide picture cache: pictures of the application's resources and of files, and
// pictures that callers store under keys of their own. Every operation takes the lock, so the
// parser queue and the main thread may use it at once. The table holds at most `maxBytes` of
// encoded pictures and evicts the least recently used first.
class EVImageCache {
public:
    static constexpr std::size_t kDefaultMaxBytes = 64u * 1024u * 1024u;

    static std::shared_ptr<EVImageCache> sharedImageCache();
    // Drops the shared cache; the next sharedImageCache() makes a new, empty one.
    static void purgeSharedImageCache();

    explicit EVImageCache(std::size_t maxBytes = kDefaultMaxBytes);

    // A picture of the resources by name (".png" appended unless present); kept under that
    // name when `cache` is true. Null when missing or not a picture.
    ImagePtr imageNamed(const std::string& name, bool cache);
    // The same for a file path, kept under the path.
    ImagePtr imageWithFilePath(const std::string& path, bool cache);
    // The stored picture, or null; loads nothing.
    ImagePtr imageWithKey(const std::string& key);
    // Stores the picture under the key when both are present.
    void addImage(const ImagePtr& image, const std::string& key);

    // Drops every picture that nothing but the cache still holds.
    void removeUnusedImages();
    void removeImageForKey(const std::string& key);
    void removeAllImages();
    // Drops every key that holds this picture.
    void removeImage(const ImagePtr& image);

    std::size_t count() const;
    std::size_t totalBytes() const;

private:
    struct Entry {
        ImagePtr image;
        std::list<std::string>::iterator recent;
    };
    using Loader = ImagePtr (*)(const std::string&);

    ImagePtr loadThrough(const std::string& key, const std::string& source, bool cache, Loader load);
    ImagePtr findLocked(const std::string& key);
    void storeLocked(const ImagePtr& image, const std::string& key);
    void eraseLocked(std::map<std::string, Entry>::iterator entry);

    const std::size_t maxBytes_;
    mutable std::mutex lock_;
    std::map<std::string, Entry> images_;
    std::list<std::string> recent_;  // most recently used first
    std::size_t totalBytes_ = 0;
};
