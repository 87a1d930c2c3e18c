#pragma once

#include "platform/ui/Image.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace fnd {
class OperationQueue;
}

namespace ui {

// Reads PNG and JPEG files into pictures no larger than `longestSide` pixels on their longer side, on worker
// threads, so that an album of camera photos neither stalls the screen nor fills the memory: the album
// picker's squares and the photo browser's pages show what it delivers. The newest `kept` pictures stay in
// memory. Made and used on the main thread; deliveries come on the main run loop.
class PictureFileLoader {
public:
    using Done = std::function<void(std::optional<Image> picture)>;

    PictureFileLoader(int longestSide, std::size_t kept, double scale);
    ~PictureFileLoader();
    PictureFileLoader(const PictureFileLoader&) = delete;
    PictureFileLoader& operator=(const PictureFileLoader&) = delete;

    // The picture of the file when it is in memory.
    std::optional<Image> cached(const std::string& path) const;
    // Hands the picture (nothing when the file cannot be read) to `done` on the main run loop, from memory at
    // once; several requests for one file share one reading. An empty `done` only reads ahead.
    void load(const std::string& path, Done done);

private:
    struct State;
    std::shared_ptr<State> state_;
    std::unique_ptr<fnd::OperationQueue> queue_;
};

} // namespace ui
