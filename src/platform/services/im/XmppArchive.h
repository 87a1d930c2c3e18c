#pragma once

#include "platform/services/ImMessage.h"
#include "platform/services/im/ImTransport.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>

struct _xmpp_ctx_t;
struct _xmpp_stanza_t;

namespace svc {

// The server's message archive as XMPP stanzas (message archive management, paged with result set management):
// the query for one page, each archived message as it comes, and the page's end.
class XmppArchive {
public:
    static constexpr const char* kNamespace = "urn:xmpp:mam:2";

    // The query `id` (also its query id) for at most `most` messages after the archived one `afterId`, or, when
    // that is empty, since `sinceMs` (0: all).
    static _xmpp_stanza_t* query(_xmpp_ctx_t* ctx, const std::string& id, const std::string& afterId,
                                 std::int64_t sinceMs, int most);
    // An archived stanza as the server forwards it for a query: its query id and the message it holds (nothing
    // when it holds none we show), timed when the server archived it (never later than `nowMs`). Nothing when the
    // stanza is no such result, or comes from anyone but the account itself (`ownJid`, bare) or its server.
    static std::optional<std::pair<std::string, std::optional<ImMessage>>> result(_xmpp_stanza_t* stanza, const std::string& domain,
                                                                   const std::string& ownJid, std::int64_t nowMs);
    // The id under which the archive of `ownJid` (bare) keeps a message passed on live or offline; empty when the
    // server did not say. The server adds its own after whatever the sender put in, so the last one counts.
    static std::string archivedAs(_xmpp_stanza_t* message, const std::string& ownJid);
    // Reads the page's end (the query's answer) into `page`: its last id and whether the archive ends there.
    static void readEnd(_xmpp_stanza_t* answer, ImArchivePage& page);
    // The date-time form of milliseconds since 1970 ("2026-12-14T05:00:00.123Z").
    static std::string stamp(std::int64_t ms);
};

} // namespace svc
