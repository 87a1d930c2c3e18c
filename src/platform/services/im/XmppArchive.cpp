/*
 * Builds the query for one page of the message archive and reads what comes back. `XmppSession`
 * sends what `query` returns, gives each incoming message stanza to `result`, which finds the page
 * by its query id, and on the answer to the query calls `readEnd`. `archivedAs` serves messages
 * that come outside a query: it gives them the id the archive knows them by. Nothing is kept here
 * between calls; the pages being gathered belong to the session.
 */
#include "platform/services/im/XmppArchive.h"

#include "platform/services/im/XmppStanzas.h"

#include <strophe.h>

#include <cstdio>
#include <ctime>

namespace svc {
namespace {

constexpr const char* kRsmNs = "http://jabber.org/protocol/rsm";
constexpr const char* kDataNs = "jabber:x:data";

xmpp_stanza_t* archiveElement(xmpp_ctx_t* ctx, const char* name, const char* ns = nullptr)
{
    xmpp_stanza_t* made = xmpp_stanza_new(ctx);
    xmpp_stanza_set_name(made, name);
    if (ns) xmpp_stanza_set_ns(made, ns);
    return made;
}

// Adding a child makes the parent hold its own reference, so ours is released here and the child
// then lives as long as the parent. Without the release each built stanza would leak.
void adoptChild(xmpp_stanza_t* parent, xmpp_stanza_t* child)
{
    xmpp_stanza_add_child(parent, child);
    xmpp_stanza_release(child);
}

void addFormField(xmpp_ctx_t* ctx, xmpp_stanza_t* form, const char* var, const std::string& value, const char* type = nullptr)
{
    xmpp_stanza_t* field = archiveElement(ctx, "field");
    xmpp_stanza_set_attribute(field, "var", var);
    if (type) xmpp_stanza_set_attribute(field, "type", type);
    XmppStanzas::addTextChild(ctx, field, "value", nullptr, value);
    adoptChild(form, field);
}

} // namespace

// UTC, with the milliseconds put back after the whole seconds: 1500 gives
// "1970-01-01T00:00:01.500Z".
std::string XmppArchive::stamp(std::int64_t ms)
{
    const std::time_t seconds = static_cast<std::time_t>(ms / 1000);
    std::tm parts{};
    gmtime_r(&seconds, &parts);
    char text[40];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900, parts.tm_mon + 1,
                  parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec, static_cast<int>(ms % 1000));
    return text;
}

// The caller owns the returned stanza and must release it; the session does so when it sends it.
xmpp_stanza_t* XmppArchive::query(xmpp_ctx_t* ctx, const std::string& id, const std::string& afterId,
                                  std::int64_t sinceMs, int most)
{
    xmpp_stanza_t* iq = xmpp_iq_new(ctx, "set", id.c_str());
    xmpp_stanza_t* query = archiveElement(ctx, "query", kNamespace);
    // The same id serves twice: the stanza's id matches the final answer, the query id is repeated
    // in each archived message and leads it to its page.
    xmpp_stanza_set_attribute(query, "queryid", id.c_str());
    xmpp_stanza_t* form = archiveElement(ctx, "x", kDataNs);
    xmpp_stanza_set_type(form, "submit");
    addFormField(ctx, form, "FORM_TYPE", kNamespace, "hidden");
    // The start time counts only for a first page; once there is an id to go on from, that alone
    // fixes the place.
    if (afterId.empty() && sinceMs > 0) addFormField(ctx, form, "start", stamp(sinceMs));
    adoptChild(query, form);
    xmpp_stanza_t* set = archiveElement(ctx, "set", kRsmNs);
    XmppStanzas::addTextChild(ctx, set, "max", nullptr, std::to_string(most));
    if (!afterId.empty()) XmppStanzas::addTextChild(ctx, set, "after", nullptr, afterId);
    adoptChild(query, set);
    adoptChild(iq, query);
    return iq;
}

// The two levels of optional differ for the caller: an empty outer one means the stanza is no
// archive result and is handled as a live message, an empty inner one means it was a result but is
// to be passed over.
std::optional<std::pair<std::string, std::optional<ImMessage>>> XmppArchive::result(xmpp_stanza_t* stanza, const std::string& domain,
                                                                     const std::string& ownJid, std::int64_t nowMs)
{
    xmpp_stanza_t* result = xmpp_stanza_get_child_by_name_and_ns(stanza, "result", kNamespace);
    if (!result) return std::nullopt;
    const char* from = xmpp_stanza_get_from(stanza);
    // Another sender could wrap made-up messages in the same form. A stanza without a sender
    // passes, and the comparison is exact, so `ownJid` with a resource behind it does not match.
    if (from && ownJid != from && domain != from) return std::nullopt;
    const char* queryId = xmpp_stanza_get_attribute(result, "queryid");
    xmpp_stanza_t* forwarded = xmpp_stanza_get_child_by_name_and_ns(result, "forwarded", "urn:xmpp:forward:0");
    xmpp_stanza_t* inner = forwarded ? xmpp_stanza_get_child_by_name(forwarded, "message") : nullptr;
    if (!queryId || !inner) return std::nullopt;
    // The wrapper is the server's own (its sender was checked): its stamp is the archive's time.
    const std::int64_t archived = XmppStanzas::serverTime(forwarded, {}, nowMs);
    return std::make_pair(std::string(queryId), XmppStanzas::parseMessage(inner, domain, archived));
}

std::string XmppArchive::archivedAs(xmpp_stanza_t* message, const std::string& ownJid)
{
    std::string archived;
    for (xmpp_stanza_t* child = xmpp_stanza_get_children(message); child; child = xmpp_stanza_get_next(child)) {
        const char* name = xmpp_stanza_get_name(child);
        const char* ns = xmpp_stanza_get_ns(child);
        const char* by = xmpp_stanza_get_attribute(child, "by");
        const char* id = xmpp_stanza_get_attribute(child, "id");
        // The null checks come first because a `std::string` must not be built from null. An id
        // set by anyone but our own account's archive is skipped, as it means nothing in a query
        // to that archive.
        if (name && ns && by && id && std::string(name) == "stanza-id" && std::string(ns) == "urn:xmpp:sid:0" &&
            ownJid == by)
            archived = id;
    }
    return archived;
}

void XmppArchive::readEnd(xmpp_stanza_t* answer, ImArchivePage& page)
{
    xmpp_stanza_t* fin = xmpp_stanza_get_child_by_name_and_ns(answer, "fin", kNamespace);
    const char* complete = fin ? xmpp_stanza_get_attribute(fin, "complete") : nullptr;
    // An XML boolean may be written "true" or "1". Without a "fin" element the page counts as not
    // complete and `last` becomes empty; the messages already gathered in `page` are left alone.
    page.complete = complete && (std::string(complete) == "true" || std::string(complete) == "1");
    xmpp_stanza_t* set = fin ? xmpp_stanza_get_child_by_name_and_ns(fin, "set", kRsmNs) : nullptr;
    page.last = set ? XmppStanzas::childText(set, "last") : std::string();
}

} // namespace svc
