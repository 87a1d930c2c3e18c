#pragma once

#include "platform/services/ImMessage.h"

#include <optional>
#include <string>

struct _xmpp_ctx_t;
struct _xmpp_stanza_t;

namespace svc {

// Our messages as XMPP stanzas and back (docs/im-protocol.md): the text in <body>, the ext and the bodies
// as JSON in elements of our namespace, an attachment's URL also as an out-of-band URL.
class XmppStanzas {
public:
    static constexpr const char* kNamespace = "urn:parlora:im";

    // A chat message to `to@domain` with the message's id; attachments by their remote paths only.
    static _xmpp_stanza_t* message(_xmpp_ctx_t* ctx, const ImMessage& message, const std::string& domain);
    // The message a stanza carries, when it is a chat message from an account of `domain`: `from` is the
    // sender as the server stamped it, the time `timeMs` (a <delay> the sender put in is never read).
    static std::optional<ImMessage> parseMessage(_xmpp_stanza_t* stanza, const std::string& domain,
                                                 std::int64_t timeMs);
    // When the server says it took a message: the stamp of the last <delay> in `holder` added by `server` (its
    // `from`; any when `server` is empty, for an element the server made itself), never later than `arrivalMs`;
    // `arrivalMs` when there is none. Servers add theirs after what the sender put in.
    static std::int64_t serverTime(_xmpp_stanza_t* holder, const std::string& server, std::int64_t arrivalMs);
    // The local part of a JID of `domain` ("lucy" of "lucy@localhost/parlora"); empty for other domains.
    static std::string userOf(const char* jid, const std::string& domain);
    // Milliseconds since 1970 of an XEP-0082 date-time ("2026-12-14T05:00:00.123Z"); nothing when unreadable.
    static std::optional<std::int64_t> parseStamp(const std::string& stamp);
    // Adds <name xmlns=ns>text</name> to `parent` (no namespace when `ns` is nullptr).
    static void addTextChild(_xmpp_ctx_t* ctx, _xmpp_stanza_t* parent, const char* name, const char* ns,
                             const std::string& text);
    // Text of the first child `name` (in `ns`, when given), or empty.
    static std::string childText(_xmpp_stanza_t* stanza, const char* name, const char* ns = nullptr);
};

} // namespace svc
