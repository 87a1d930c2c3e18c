/*
 * Turns an `ImMessage` into an XMPP stanza and a received stanza back into an `ImMessage`. The
 * words travel in the ordinary body, while `ext` and the bodies travel as JSON text in children
 * under `kNamespace`, which `parseMessage` reads back by the same names. The time is not taken
 * from the message itself: `parseMessage` is handed it, and `serverTime` works one out from the
 * delay stamps. No state is kept between calls, except a constant table of default fields.
 */
#include "platform/services/im/XmppStanzas.h"

#include <strophe.h>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace svc {

namespace {

} // namespace

void XmppStanzas::addTextChild(xmpp_ctx_t* ctx, xmpp_stanza_t* parent, const char* name, const char* ns,
                               const std::string& text)
{
    xmpp_stanza_t* child = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(child, name);
    if (ns) xmpp_stanza_set_ns(child, ns);
    // In libstrophe text is a node of its own below the element, hence the second stanza.
    xmpp_stanza_t* content = xmpp_stanza_new(ctx);
    xmpp_stanza_set_text(content, text.c_str());
    xmpp_stanza_add_child(child, content);
    // Adding a child takes a reference of its own, so ours is given up here and for `child` below;
    // otherwise neither would be freed with the parent.
    xmpp_stanza_release(content);
    xmpp_stanza_add_child(parent, child);
    xmpp_stanza_release(child);
}

namespace {

// The bodies as they travel: no local paths, and no field that holds what a reader takes when it is missing
// (a text's body is its words alone, a few dozen bytes where all fields took over 300: the server parses,
// archives and passes on every byte of every text).
nlohmann::json wireBodies(const ImMessage& message)
{
    // A body read from an empty object shows what a reader takes for each missing field. Both ends
    // must agree on these values: after a change of default, a peer with the old one reads a
    // left-out field differently.
    static const nlohmann::json whenMissing = ImMessageBody::fromJson(nlohmann::json::object()).toJson();
    nlohmann::json bodies = nlohmann::json::array();
    // Copied on purpose: the caller's message keeps its local paths.
    for (ImMessageBody body : message.bodies) {
        body.localPath.clear();
        body.thumbnailLocalPath.clear();
        nlohmann::json fields = body.toJson();
        // The loop walks the defaults, not `fields`, so erasing does not disturb it.
        for (const auto& [key, value] : whenMissing.items())
            if (fields.value(key, nlohmann::json()) == value) fields.erase(key);
        bodies.push_back(std::move(fields));
    }
    return bodies;
}

// The first attachment that has a remote path; one without is passed over, and with none the
// result is empty.
std::string attachmentUrl(const ImMessage& message)
{
    for (const auto& body : message.bodies)
        if (body.hasAttachment() && !body.remotePath.empty()) return body.remotePath;
    return {};
}

} // namespace

// The caller owns the returned stanza and must release it. The message id becomes the stanza's id,
// without which `parseMessage` refuses a message.
xmpp_stanza_t* XmppStanzas::message(xmpp_ctx_t* ctx, const ImMessage& message, const std::string& domain)
{
    const std::string to = message.chatter + "@" + domain;
    xmpp_stanza_t* stanza = xmpp_message_new(ctx, "chat", to.c_str(), message.messageId.c_str());
    xmpp_message_set_body(stanza, message.text.c_str());
    if (!message.ext.is_null()) addTextChild(ctx, stanza, "ext", kNamespace, message.ext.dump());
    if (!message.bodies.empty()) addTextChild(ctx, stanza, "bodies", kNamespace, wireBodies(message).dump());
    // Repeats one link in the standard out-of-band form, for clients that do not know our JSON;
    // further attachments are found in the bodies alone.
    if (const std::string url = attachmentUrl(message); !url.empty()) {
        xmpp_stanza_t* oob = xmpp_stanza_new(ctx);
        xmpp_stanza_set_name(oob, "x");
        xmpp_stanza_set_ns(oob, "jabber:x:oob");
        addTextChild(ctx, oob, "url", nullptr, url);
        xmpp_stanza_add_child(stanza, oob);
        xmpp_stanza_release(oob);
    }
    return stanza;
}

// A missing child and an empty one both give an empty string.
std::string XmppStanzas::childText(xmpp_stanza_t* stanza, const char* name, const char* ns)
{
    xmpp_stanza_t* child = ns ? xmpp_stanza_get_child_by_name_and_ns(stanza, name, ns)
                              : xmpp_stanza_get_child_by_name(stanza, name);
    if (!child) return {};
    char* text = xmpp_stanza_get_text(child);
    if (!text) return {};
    std::string copy = text;
    // libstrophe allocated the text from the stanza's context, so it goes back there once copied.
    xmpp_free(xmpp_stanza_get_context(stanza), text);
    return copy;
}

// With domain "localhost", "ann@localhost/desk" has its at sign at 3 and its slash at 13, so the
// host is the 9 characters from 4 and the result is "ann". Another host, or an address without a
// user, gives an empty string.
std::string XmppStanzas::userOf(const char* jid, const std::string& domain)
{
    if (!jid) return {};
    const std::string full = jid;
    const auto at = full.find('@');
    if (at == std::string::npos || at == 0) return {};
    const auto slash = full.find('/', at);
    const std::string host = full.substr(at + 1, slash == std::string::npos ? std::string::npos : slash - at - 1);
    return host == domain ? full.substr(0, at) : std::string();
}

std::optional<std::int64_t> XmppStanzas::parseStamp(const std::string& stamp)
{
    std::tm parts{};
    int milliseconds = 0;
    if (std::sscanf(stamp.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d", &parts.tm_year, &parts.tm_mon, &parts.tm_mday,
                    &parts.tm_hour, &parts.tm_min, &parts.tm_sec) != 6)
        return std::nullopt;
    if (const auto dot = stamp.find('.'); dot != std::string::npos) {
        // Digits past the third are cut off: ".123456Z" gives 123.
        const std::string digits = (stamp.substr(dot + 1, 3) + "00").substr(0, 3);
        std::sscanf(digits.c_str(), "%3d", &milliseconds);
    }
    // `tm` counts years from 1900 and months from 0, so May 2024 becomes 124 and 4. `timegm` then
    // reads the parts as UTC, where `mktime` would apply the local zone.
    parts.tm_year -= 1900;
    parts.tm_mon -= 1;
    return static_cast<std::int64_t>(timegm(&parts)) * 1000 + milliseconds;
}

std::int64_t XmppStanzas::serverTime(xmpp_stanza_t* holder, const std::string& server, std::int64_t arrivalMs)
{
    std::optional<std::int64_t> stamped;
    for (xmpp_stanza_t* child = xmpp_stanza_get_children(holder); child; child = xmpp_stanza_get_next(child)) {
        const char* name = xmpp_stanza_get_name(child);
        const char* ns = xmpp_stanza_get_ns(child);
        if (!name || !ns || std::string(name) != "delay" || std::string(ns) != "urn:xmpp:delay") continue;
        const char* by = xmpp_stanza_get_attribute(child, "from");
        const char* stamp = xmpp_stanza_get_attribute(child, "stamp");
        // With a server named, a delay that someone else added, or that names nobody, does not set
        // the time.
        if (!server.empty() && (!by || server != by)) continue;
        // The last readable stamp wins; an unreadable one leaves the earlier in place.
        if (auto parsed = parseStamp(stamp ? stamp : "")) stamped = parsed;
    }
    // Never later than the arrival: with arrival 5000, a stamp of 7000 gives 5000 and one of 3000
    // stays 3000.
    return stamped ? std::min(*stamped, arrivalMs) : arrivalMs;
}

std::optional<ImMessage> XmppStanzas::parseMessage(xmpp_stanza_t* stanza, const std::string& domain,
                                                   std::int64_t timeMs)
{
    const char* type = xmpp_stanza_get_type(stanza);
    // A missing type means "normal" in XMPP and passes; errors, headlines and group chat do not.
    if (type && std::string(type) != "chat" && std::string(type) != "normal") return std::nullopt;
    const char* id = xmpp_stanza_get_id(stanza);
    ImMessage message;
    message.from = userOf(xmpp_stanza_get_from(stanza), domain);
    // `userOf` is also empty for a sender from another domain, so such messages end here.
    if (message.from.empty() || !id || !*id) return std::nullopt;
    message.messageId = id;
    message.chatter = message.from;
    message.text = childText(stanza, "body");
    message.timestamp = timeMs;
    // Parsing without exceptions: missing or broken JSON gives a discarded value, which fails the
    // type checks below and leaves the field unset.
    const auto ext = nlohmann::json::parse(childText(stanza, "ext", kNamespace), nullptr, false);
    if (ext.is_object()) message.ext = ext;
    const auto bodies = nlohmann::json::parse(childText(stanza, "bodies", kNamespace), nullptr, false);
    if (bodies.is_array())
        for (const auto& body : bodies) message.bodies.push_back(ImMessageBody::fromJson(body));
    // A client that sends only words still yields one text body, so a returned message has at
    // least one.
    if (message.bodies.empty()) {
        if (message.text.empty()) return std::nullopt; // a chat state or receipt, no message
        message.bodies.push_back(ImMessageBody::textBody(message.text));
    }
    return message;
}

} // namespace svc
