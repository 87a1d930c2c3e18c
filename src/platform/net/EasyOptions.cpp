/*
 * Applies a common set of options to an easy handle and picks the schemes a redirect may use from
 * the scheme of the first address.
 */
#include "platform/net/EasyOptions.h"

#include <algorithm>
#include <cctype>
#include <mutex>
#include <string_view>

namespace net {

void EasyOptions::initialiseLibrary()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

const char* EasyOptions::redirectProtocols(const std::string& url)
{
    constexpr std::string_view kSecure = "https://";
    const bool secure = url.size() >= kSecure.size() &&
                        std::equal(kSecure.begin(), kSecure.end(), url.begin(), [](char a, char b) {
                            return a == std::tolower(static_cast<unsigned char>(b));
                        });
    return secure ? "https" : "http,https";
}

void EasyOptions::apply(CURL* easy, const std::string& url, std::chrono::milliseconds idleTimeout, curl_slist* headers)
{
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, redirectProtocols(url));
    curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    if (idleTimeout.count() > 0) {
        // The low-speed time takes whole seconds, so the time-out is rounded up: 1500 ms gives
        // (1500 + 999) / 1000 = 2. Rounding down would turn 500 ms into 0, which switches the
        // check off.
        const long seconds = std::max<long>(1, static_cast<long>((idleTimeout.count() + 999) / 1000));
        curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(idleTimeout.count()));
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, seconds);
    }
}

}  // namespace net
