#pragma once

#include <curl/curl.h>

#include <chrono>
#include <string>

namespace net {

/// The options every file transfer sets on its easy handle: the address, http and https only
/// (redirects too, at most five; a transfer that starts on https follows https redirects only),
/// no signals, the headers, and the idle time-out as a connect time-out plus a low-speed limit of
/// one byte per second.
class EasyOptions {
public:
    /// libcurl's one-time set-up; safe to call from any thread, any number of times.
    static void initialiseLibrary();
    static void apply(CURL* easy, const std::string& url, std::chrono::milliseconds idleTimeout, curl_slist* headers);
    /// The schemes a transfer of `url` may be redirected to: never from https to http.
    static const char* redirectProtocols(const std::string& url);
};

}  // namespace net
