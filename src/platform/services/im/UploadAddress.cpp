/*
 * Takes http(s) addresses apart and tells whether one lies below another. `parse` and `contains`
 * both go through `split`, so the stored base and a later link get the same checks and the same
 * normal form: scheme and host in lower case, the port as a number, a path that begins with a
 * slash. An address that fails one check is refused as a whole, and no percent escape is decoded.
 */
#include "platform/services/im/UploadAddress.h"

#include <algorithm>
#include <cctype>

namespace svc {
namespace {

std::string lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// A path of plain segments: no "." or "..", no encoded dot, slash or backslash, nothing outside printable ASCII.
bool plainPath(const std::string& path)
{
    if (path.empty() || path.front() != '/') return false;
    for (const unsigned char c : path)
        if (c <= 0x20 || c >= 0x7f || c == '\\') return false;
    // Folded so that "%2E" is found as well as "%2e"; only this copy changes, the path keeps its
    // case.
    const std::string folded = lower(path);
    for (const char* encoded : {"%2e", "%2f", "%5c", "%00"})
        if (folded.find(encoded) != std::string::npos) return false;
    std::size_t start = 1;
    // `<=` lets the empty segment after a final slash through: "/a/" gives "a", then "" at start
    // 3, and ends at 4.
    while (start <= path.size()) {
        const auto end = std::min(path.find('/', start), path.size());
        const std::string segment = path.substr(start, end - start);
        if (segment == "." || segment == "..") return false;
        start = end + 1;
    }
    return true;
}

} // namespace

std::optional<UploadAddress::Parts> UploadAddress::split(const std::string& url)
{
    Parts parts;
    const auto colon = url.find("://");
    if (colon == std::string::npos) return std::nullopt;
    parts.scheme = lower(url.substr(0, colon));
    if (parts.scheme != "http" && parts.scheme != "https") return std::nullopt;
    const std::string rest = url.substr(colon + 3);
    if (rest.find_first_of("?#") != std::string::npos) return std::nullopt;
    const auto slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    if (authority.empty() || authority.find('@') != std::string::npos) return std::nullopt;
    const auto portAt = authority.rfind(':');
    const bool bracketed = authority.front() == '[';
    // The colons inside an IPv6 literal are no port mark: "[::1]:8080" has "]" before its last
    // colon and gives port 8080, while "[::1]" takes the scheme's default.
    if (portAt != std::string::npos && (!bracketed || authority[portAt - 1] == ']')) {
        const std::string digits = authority.substr(portAt + 1);
        // Five digits at most keep `stoi` from overflowing; 0 and 99999 still pass here and fail
        // the range check below.
        if (digits.empty() || digits.size() > 5 || !std::all_of(digits.begin(), digits.end(), ::isdigit))
            return std::nullopt;
        parts.port = std::stoi(digits);
        parts.host = lower(authority.substr(0, portAt));
    } else {
        parts.host = lower(authority);
        parts.port = parts.scheme == "https" ? 443 : 80;
    }
    if (parts.host.empty() || parts.port <= 0 || parts.port > 65535) return std::nullopt;
    parts.path = slash == std::string::npos ? "/" : rest.substr(slash);
    if (!plainPath(parts.path)) return std::nullopt;
    return parts;
}

std::optional<UploadAddress> UploadAddress::parse(const std::string& base)
{
    auto parts = split(base);
    if (!parts) return std::nullopt;
    // The closing slash makes the prefix end at a segment: "/file_share" must not match
    // "/file_share_old/a". `base_` keeps the text as it was given.
    if (parts->path.back() != '/') parts->path += '/';
    UploadAddress address;
    address.base_ = base;
    address.parts_ = std::move(*parts);
    return address;
}

bool UploadAddress::contains(const std::string& url) const
{
    const auto parts = split(url);
    // The path must be longer than the prefix, so the prefix itself is no file below it.
    return parts && parts->scheme == parts_.scheme && parts->host == parts_.host && parts->port == parts_.port &&
           parts->path.size() > parts_.path.size() && parts->path.compare(0, parts_.path.size(), parts_.path) == 0;
}

} // namespace svc
