#pragma once

#include "core/request/InfomationLoaderDelegate.h"
#include "core/request/RequestObject.h"
#include "platform/net/HttpClient.h"

#include <chrono>
#include <memory>
#include <string>

// Fetches the reply of one enveloped request with GET and hands the unwrapped bytes to its
// delegate. A reply with a status outside 2xx is a failure. Created, started, cancelled and
// reported on the main thread; releasing it cancels it silently.
class InfomationLoader : public std::enable_shared_from_this<InfomationLoader> {
public:
    static constexpr std::chrono::milliseconds kDefaultIdleTimeout{10000};

    InfomationLoader(std::weak_ptr<InfomationLoaderDelegate> delegate, std::string urlString, int requestType,
                     std::shared_ptr<net::HttpClient> client = nullptr);
    ~InfomationLoader();
    InfomationLoader(const InfomationLoader&) = delete;
    InfomationLoader& operator=(const InfomationLoader&) = delete;

    // Cancels what runs, then starts a new fetch.
    void start();
    // Stops the fetch; the delegate hears nothing.
    void cancel();

    bool isLoading() const { return isLoading_; }
    int requestType() const { return requestType_; }
    const std::string& urlString() const { return urlString_; }
    void setIdleTimeout(std::chrono::milliseconds timeout) { idleTimeout_ = timeout; }

    RequestObject userData;

private:
    void didComplete(net::HttpResponse response);
    void didFail(const net::HttpError& error);

    std::weak_ptr<InfomationLoaderDelegate> delegate_;
    std::string urlString_;
    int requestType_;
    std::shared_ptr<net::HttpClient> client_;
    std::chrono::milliseconds idleTimeout_ = kDefaultIdleTimeout;
    net::HttpClient::TaskId task_ = 0;
    bool isLoading_ = false;
};
