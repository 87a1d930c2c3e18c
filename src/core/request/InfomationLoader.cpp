/*
 * Runs one GET at a time through the HTTP client and passes the unwrapped reply or an error to a
 * weakly held delegate. start() stores the task number that cancel() needs, and the client's
 * handlers lead to didComplete() or didFail(). Both clear the loading state before calling the
 * delegate, so it can call start() again from its callback.
 */
#include "core/request/InfomationLoader.h"

#include "core/request/CommonAcion.h"
#include "core/request/RequestType.h"
#include "core/transfer/EncodedImage.h"

InfomationLoader::InfomationLoader(std::weak_ptr<InfomationLoaderDelegate> delegate, std::string urlString,
                                   int requestType, std::shared_ptr<net::HttpClient> client)
    : delegate_(std::move(delegate)), urlString_(std::move(urlString)), requestType_(requestType),
      client_(client ? std::move(client) : net::HttpClient::shared())
{
}

InfomationLoader::~InfomationLoader()
{
    cancel();
}

void InfomationLoader::start()
{
    cancel();
    net::HttpRequest request;
    request.url = urlString_;
    request.idleTimeout = idleTimeout_;
    // Pictures (the application pictures) may be larger than the JSON replies of every other kind.
    request.maxReplyBytes = requestType_ == kRequestTypeDownloadImg ? EncodedImage::kMaxEncodedBytes
                                                                      : net::HttpRequest::kDefaultMaxReplyBytes;
    // The handlers hold the loader weakly, so a running fetch does not keep it alive and its
    // release can cancel the task. The loader must be owned by a shared_ptr, or this pointer is
    // empty and no outcome arrives.
    std::weak_ptr<InfomationLoader> weak = weak_from_this();
    net::HttpClient::Handlers handlers;
    handlers.completed = [weak](net::HttpResponse response) {
        if (auto self = weak.lock())
            self->didComplete(std::move(response));
    };
    handlers.failed = [weak](net::HttpError error) {
        if (auto self = weak.lock())
            self->didFail(error);
    };
    isLoading_ = true;
    task_ = client_->start(std::move(request), std::move(handlers));
}

void InfomationLoader::cancel()
{
    // Task 0 means that nothing runs, so cancelling twice does no harm.
    if (task_ != 0)
        client_->cancel(task_);
    task_ = 0;
    isLoading_ = false;
}

void InfomationLoader::didComplete(net::HttpResponse response)
{
    task_ = 0;
    isLoading_ = false;
    if (!response.isSuccess()) {
        // A finished exchange with a bad status takes the failure path: 404 becomes an error with
        // the message "HTTP status 404".
        didFail({net::HttpError::Kind::Status, response.status, "HTTP status " + std::to_string(response.status)});
        return;
    }
    const std::string data = CommonAcion::filterCharacter(response.body);
    if (auto delegate = delegate_.lock())
        delegate->infomationLoaderDidFinish(shared_from_this(), data);
}

void InfomationLoader::didFail(const net::HttpError& error)
{
    task_ = 0;
    isLoading_ = false;
    if (auto delegate = delegate_.lock())
        delegate->infomationLoaderDidFail(shared_from_this(), RequestError::fromHttp(error));
}
