#pragma once

#include <cstdint>
#include <string>

namespace fnd {
class Configuration;
}

namespace svc {

// Where and how the XMPP transport connects ("im.*" of the configuration). TLS is always required; a plain
// connection is allowed only with `allowPlain` and a loopback host. `caFile` empty: the system's CAs.
struct XmppSettings {
    std::string host = "127.0.0.1";
    int port = 5222;
    std::string domain = "localhost";
    std::string resource = "parlora";
    // Where the upload service keeps attachments (scheme, host, port and path prefix): links elsewhere are
    // never fetched.
    std::string uploadUrl = "http://127.0.0.1:5280/file_share/";
    std::string caFile;
    bool allowPlain = false;
    int sendTimeoutSeconds = 10;
    // How long a request (the roster, an upload slot, a removal) waits for the server's answer.
    int requestTimeoutSeconds = 20;
    std::int64_t maxStanzaBytes = 262144;
    // The largest attachment fetched (the server's upload limit).
    std::int64_t maxAttachmentBytes = 16 << 20;

    static XmppSettings fromConfiguration(const fnd::Configuration& configuration);
    // Whether a plain (unencrypted) stream may be used: asked for, and only to this machine.
    bool plainAllowed() const;
    // Whether an attachment link lies below `uploadUrl` (an unreadable `uploadUrl` allows none).
    bool isUploadFile(const std::string& url) const;
};

} // namespace svc
