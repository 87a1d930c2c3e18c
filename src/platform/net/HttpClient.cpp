/*
 * Hands each call on to a CurlWorker that the client launches when constructed and shuts down when
 * destroyed.
 */
#include "platform/net/HttpClient.h"

#include "platform/foundation/RunLoop.h"
#include "platform/net/CurlWorker.h"

#include <stdexcept>

namespace net {

HttpClient::HttpClient() : worker_(std::make_shared<CurlWorker>())
{
    worker_->launch();
}

HttpClient::~HttpClient()
{
    worker_->shutdown();
}

std::shared_ptr<HttpClient> HttpClient::shared()
{
    static std::shared_ptr<HttpClient> client = std::make_shared<HttpClient>();
    return client;
}

HttpClient::TaskId HttpClient::start(HttpRequest request, Handlers handlers, std::shared_ptr<fnd::RunLoop> loop)
{
    // Checked before the worker is given the request, so a transfer that could not report its end
    // is never queued; progress may stay empty.
    if (!handlers.completed || !handlers.failed)
        throw std::invalid_argument("HttpClient::start needs completion and failure handlers");
    if (!loop)
        loop = fnd::RunLoop::main();
    return worker_->add(std::move(request), std::move(handlers), std::move(loop));
}

void HttpClient::cancel(TaskId id)
{
    worker_->cancel(id);
}

std::size_t HttpClient::activeCount() const
{
    return worker_->activeCount();
}

}  // namespace net
