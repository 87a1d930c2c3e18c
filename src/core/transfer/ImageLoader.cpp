/*
 * Runs one HTTP fetch at a time and turns its end into a single delegate call. start() gives the
 * client two handlers; a completed reply that has a bad status or does not decode joins the
 * transfer failures in didFail(). task_ holds the id of the running transfer and is 0 otherwise.
 */
#include "core/transfer/ImageLoader.h"

#include "core/transfer/EncodedImage.h"

ImageLoader::ImageLoader(std::string imageURLString, std::weak_ptr<ImageLoaderDelegate> delegate,
                         std::shared_ptr<net::HttpClient> client)
    : imageURLString_(std::move(imageURLString)), delegate_(std::move(delegate)),
      client_(client ? std::move(client) : net::HttpClient::shared())
{
}

ImageLoader::~ImageLoader()
{
    stopTransfer();
}

void ImageLoader::start()
{
    stopTransfer();
    net::HttpRequest request;
    request.url = imageURLString_;
    request.idleTimeout = kTimeout;
    request.maxReplyBytes = EncodedImage::kMaxEncodedBytes;
    // A strong pointer in the handlers would keep the loader alive, so releasing it could no
    // longer cancel the fetch.
    std::weak_ptr<ImageLoader> weak = weak_from_this();
    net::HttpClient::Handlers handlers;
    handlers.completed = [weak](net::HttpResponse response) {
        if (auto self = weak.lock())
            self->didComplete(response);
    };
    handlers.failed = [weak](net::HttpError) {
        if (auto self = weak.lock())
            self->didFail();
    };
    task_ = client_->start(std::move(request), std::move(handlers));
}

void ImageLoader::cancel()
{
    delegate_.reset();
    stopTransfer();
}

void ImageLoader::stopTransfer()
{
    if (task_ != 0)
        client_->cancel(task_);
    task_ = 0;
}

void ImageLoader::didComplete(const net::HttpResponse& response)
{
    // Cleared before the delegate is called, so a start() made from the callback neither cancels a
    // finished task nor loses its new id.
    task_ = 0;
    ImagePtr image = response.isSuccess() ? EncodedImage::decode(response.body) : nullptr;
    if (!image) {
        didFail();
        return;
    }
    if (auto delegate = delegate_.lock())
        delegate->imageDidLoad(image, shared_from_this());
}

void ImageLoader::didFail()
{
    task_ = 0;
    if (auto delegate = delegate_.lock())
        delegate->imageDidFailedLoad(shared_from_this());
}
