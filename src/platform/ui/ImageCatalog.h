#pragma once

#include "platform/ui/Image.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace ui {

// The one picture lookup of the application: finds pictures among the resources (subfolders included) for the
// kit's image views and for the core's picture cache alike, and reads their size in points from the PNG header
// so views can size themselves without decoding. "@2x" pictures count two pixels a point. A file's size is read
// once (views ask for it at every layout and paint); as the host's decoded pictures, a file is taken not to
// change under its path. Thread-safe.
//
// Tests can ask it to record the names it could not find (`setRecordingMisses`), so that a screen test can
// assert that every picture the screen asked for exists.
class ImageCatalog {
public:
    static ImageCatalog& shared();

    // The file of a resource picture by name: "dir/name.png" at that place, else a file of that name anywhere
    // below the resource root, else its "@2x" variant ("name@2x.png"); a name without extension also tries
    // ".png" first. Empty (and recorded as a miss) when there is none.
    std::filesystem::path resolve(const std::string& name);
    // The file of a picture: its path, or the resource of its name; empty for pictures from bytes.
    std::filesystem::path pathOf(const Image& image);
    // The size in points, from the image when it says, else from the file; zero when unknown.
    Size sizeOf(const Image& image);
    // Forgets what it found and read (after the resource root changed) and the misses.
    void clear();

    void setRecordingMisses(bool on);
    // The names looked up and not found since recording began (each once, sorted).
    std::vector<std::string> misses() const;

private:
    std::filesystem::path find(const std::string& name) const;

    mutable std::mutex lock_;
    std::map<std::string, std::filesystem::path> paths_;
    std::map<std::filesystem::path, Size> sizes_; // by file, once read
    bool recordingMisses_ = false;
    std::set<std::string> misses_;
};

} // namespace ui
