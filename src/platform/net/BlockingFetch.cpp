/*
 * Runs one libcurl easy transfer to its end on the calling thread: `append` gathers the body in a
 * `Sink` on the stack of `get`, which judges the result code and the status once the handle is
 * cleaned up.
 */
#include "platform/net/BlockingFetch.h"

#include "platform/net/EasyOptions.h"


namespace net {

namespace {

struct Sink {
    std::string body;
    std::size_t maxBytes;
};

std::size_t append(char* data, std::size_t size, std::size_t count, void* context)
{
    auto* sink = static_cast<Sink*>(context);
    // The subtraction cannot wrap, since the body never grows past the limit. With maxBytes 10 and
    // 8 bytes held, a chunk of 2 fits and a chunk of 3 ends the transfer.
    if (size * count > sink->maxBytes - sink->body.size())
        return 0; // over the limit: libcurl stops the transfer
    sink->body.append(data, size * count);
    return size * count;
}

}  // namespace

std::optional<std::string> BlockingFetch::get(const std::string& url, std::chrono::milliseconds idleTimeout,
                                              std::size_t maxBytes)
{
    EasyOptions::initialiseLibrary();
    CURL* easy = curl_easy_init();
    if (!easy)
        return std::nullopt;
    Sink sink{{}, maxBytes};
    EasyOptions::apply(easy, url, idleTimeout, nullptr);
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, &append);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, &sink);
    const CURLcode code = curl_easy_perform(easy);
    long status = 0;
    curl_easy_getinfo(easy, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(easy);
    if (code != CURLE_OK || status < 200 || status >= 300)
        return std::nullopt;
    return std::move(sink.body);
}

}  // namespace net
