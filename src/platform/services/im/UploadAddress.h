#pragma once

#include <optional>
#include <string>

namespace svc {

// The place attachments live on the IM server's upload service: a scheme, a host, a port and a path prefix
// ("http://127.0.0.1:5280/file_share/"). A link in a message is fetched only when it lies below it, so a
// message cannot make the client ask for any other port or path of that host, or any other host.
class UploadAddress {
public:
    // Nothing when `base` is no plain http(s) address with a path prefix.
    static std::optional<UploadAddress> parse(const std::string& base);

    // Whether `url` is a file below the prefix: same scheme, host and port (the scheme's default one when
    // none is written), a path under the prefix without dot segments, encoded separators or dots, user
    // names, queries or fragments.
    bool contains(const std::string& url) const;
    const std::string& base() const { return base_; }

private:
    struct Parts {
        std::string scheme;
        std::string host;
        int port = 0;
        std::string path;
    };
    static std::optional<Parts> split(const std::string& url);

    std::string base_;
    Parts parts_;
};

} // namespace svc
