#pragma once

#include "core/transfer/ImageLoaderDelegate.h"
#include "platform/net/HttpClient.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

// Fetches the picture at an address (GET, 30 s idle time-out) and reports it, decoded, to its
// delegate on the main run loop; anything that is not a picture, a failed transfer or a status
// outside 2xx is reported as a failure. Releasing the loader cancels it silently.
class ImageLoader : public std::enable_shared_from_this<ImageLoader> {
public:
    static constexpr std::chrono::milliseconds kTimeout{30000};

    ImageLoader(std::string imageURLString, std::weak_ptr<ImageLoaderDelegate> delegate,
                std::shared_ptr<net::HttpClient> client = nullptr);
    ~ImageLoader();
    ImageLoader(const ImageLoader&) = delete;
    ImageLoader& operator=(const ImageLoader&) = delete;

    // Drops a running fetch and starts a new one.
    void start();
    // Forgets the delegate and stops the fetch; nothing is reported.
    void cancel();

    const std::string& imageURLString() const { return imageURLString_; }
    std::int64_t tag = 0;
    void setDelegate(std::weak_ptr<ImageLoaderDelegate> delegate) { delegate_ = std::move(delegate); }

private:
    void stopTransfer();
    void didComplete(const net::HttpResponse& response);
    void didFail();

    const std::string imageURLString_;
    std::weak_ptr<ImageLoaderDelegate> delegate_;
    std::shared_ptr<net::HttpClient> client_;
    net::HttpClient::TaskId task_ = 0;
};
