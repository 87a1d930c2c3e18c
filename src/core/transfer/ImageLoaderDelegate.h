#pragma once

#include "core/transfer/EncodedImage.h"

#include <memory>

class ImageLoader;

// Receiver of an image loader's one report, on the main thread. Both operations are optional.
class ImageLoaderDelegate {
public:
    virtual ~ImageLoaderDelegate() = default;
    virtual void imageDidLoad(const ImagePtr&, const std::shared_ptr<ImageLoader>&) {}
    virtual void imageDidFailedLoad(const std::shared_ptr<ImageLoader>&) {}
};
