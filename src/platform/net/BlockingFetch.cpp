#include "platform/net/BlockingFetch.h"

#include "platform/net/EasyOptions.h"


namespace net {

namespace {

std::size_t append(char* data, std::size_t size, std::size_t count, void* body)
{
    static_cast<std::string*>(body)->append(data, size * count);
    return size * count;
}

}  // namespace

std::optional<std::string> BlockingFetch::get(const std::string& url, std::chrono::milliseconds idleTimeout)
{
    EasyOptions::initialiseLibrary();
    CURL* easy = curl_easy_init();
    if (!easy)
        return std::nullopt;
    std::string body;
    EasyOptions::apply(easy, url, idleTimeout, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &body);
    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    if (code != CURLE_OK || status < 200 || status >= 300)
        return std::nullopt;
    return body;
}

}  // namespace net
