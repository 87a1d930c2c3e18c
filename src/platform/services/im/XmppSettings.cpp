/*
 * Fills the XMPP settings from the configuration and answers two questions from them: whether an
 * unencrypted stream may be used, and whether a link belongs to the upload service.
 */
#include "platform/services/im/XmppSettings.h"

#include "platform/foundation/Configuration.h"
#include "platform/services/im/UploadAddress.h"

#include <nlohmann/json.hpp>

namespace svc {

XmppSettings XmppSettings::fromConfiguration(const fnd::Configuration& configuration)
{
    XmppSettings settings;
    // Each lookup passes the field's present value along as the fallback, so the defaults are
    // written once, in the struct.
    settings.host = configuration.string("im.host", settings.host);
    settings.port = static_cast<int>(configuration.integer("im.port", settings.port));
    settings.domain = configuration.string("im.domain", settings.domain);
    settings.resource = configuration.string("im.resource", settings.resource);
    settings.uploadUrl = configuration.string("im.uploadUrl", settings.uploadUrl);
    settings.caFile = configuration.string("im.caFile", settings.caFile);
    const auto im = configuration.values().find("im");
    if (im != configuration.values().end() && im->is_object()) {
        // Read from the JSON itself so that nothing but a real boolean true turns it on: the
        // string "true", the number 1 or a missing key all give false.
        const auto plain = im->find("allowPlain");
        settings.allowPlain = plain != im->end() && plain->is_boolean() && plain->get<bool>();
    }
    settings.sendTimeoutSeconds = static_cast<int>(configuration.integer("im.sendTimeoutSeconds", settings.sendTimeoutSeconds));
    settings.requestTimeoutSeconds =
        static_cast<int>(configuration.integer("im.requestTimeoutSeconds", settings.requestTimeoutSeconds));
    settings.maxStanzaBytes = configuration.integer("im.maxStanzaBytes", settings.maxStanzaBytes);
    return settings;
}

bool XmppSettings::plainAllowed() const
{
    // The host is compared as text and not resolved, so another name for this machine counts as
    // remote.
    return allowPlain && (host == "127.0.0.1" || host == "::1" || host == "localhost");
}

} // namespace svc

namespace svc {

bool XmppSettings::isUploadFile(const std::string& url) const
{
    const auto address = UploadAddress::parse(uploadUrl);
    return address && address->contains(url);
}

} // namespace svc
