#include "platform/services/im/XmppSession.h"

#include "platform/foundation/Log.h"
#include "platform/services/im/XmppArchive.h"
#include "platform/services/im/XmppStanzas.h"

#include <netinet/in.h>
#include <poll.h>
#include <netinet/tcp.h>
#include <sys/socket.h>

#include <algorithm>
#include <cerrno>

namespace svc {

namespace {

constexpr const char* kTag = "XMPP";
constexpr const char* kRosterNs = "jabber:iq:roster";
constexpr const char* kPingNs = "urn:xmpp:ping";
constexpr std::chrono::seconds kLongestBackoff{30};

// libstrophe's own log, filtered: its debug level carries whole stanzas (and so messages and credentials),
// and its other messages may quote them; only the area of a warning or an error is kept.
void filteredLog(void*, xmpp_log_level_t level, const char* area, const char*)
{
    if (level < XMPP_LEVEL_WARN) return;
    fnd::Log::warning(kTag, std::string("libstrophe reported a problem in ") + (area ? area : "?"));
}

// While a login is under way libstrophe keeps timed handlers of its own (connect and feature time-outs), which
// it runs only when called: the worker looks in this often until the stream is up. Once up, nothing of
// libstrophe's runs by time (its keepalive is the kernel's TCP keepalive), so only the socket, new work and
// our own deadlines wake the worker.
constexpr std::chrono::milliseconds kLoginCheck{100};
// libstrophe reads at most 4 KiB per run; the rest of a TLS record (up to 16 KiB) already read off the socket is
// taken in by later runs, since the socket no longer says there is more. So a wake-up runs until the socket is
// empty and this many runs in a row have handled nothing (a burst of stanzas may fill many records), and at most
// `kMostRunsPerWake` runs before new work is looked at.
constexpr int kQuietRuns = 4;
constexpr int kMostRunsPerWake = 64;
// The ping that confirms texts goes out this long after the first of them: texts sent meanwhile share it, and
// in a lively chat the server passes a friend's texts on without handling a ping in front of each.
constexpr std::chrono::milliseconds kConfirmAfter{20};

// The session whose worker runs on this thread (one per worker): libstrophe's socket callback has no
// user data of its own.
thread_local XmppSession* tHere = nullptr;


xmpp_log_t filteredLogger{filteredLog, nullptr};

ImFollowState followState(const std::string& subscription)
{
    if (subscription == "both") return ImFollowState::Both;
    if (subscription == "to") return ImFollowState::Following;
    if (subscription == "from") return ImFollowState::FollowedBy;
    return ImFollowState::None;
}

std::size_t sizeOf(xmpp_stanza_t* stanza)
{
    char* text = nullptr;
    size_t length = 0;
    if (xmpp_stanza_to_text(stanza, &text, &length) != XMPP_EOK) return 0;
    xmpp_free(xmpp_stanza_get_context(stanza), text);
    return length;
}

} // namespace

XmppSession::XmppSession(XmppSettings settings, Outbox outbox)
    : settings_(std::move(settings)), outbox_(std::move(outbox)), ctx_(xmpp_ctx_new(nullptr, &filteredLogger))
{
    tHere = this;
}

// libstrophe's keepalive, and no Nagle delay: a message and the ping behind it are small writes in a row, and
// waiting for the first one's (delayed) acknowledgement would add tens of milliseconds to every message. The
// socket is kept for the worker to wait on.
int XmppSession::tuneSocket(xmpp_conn_t* conn, void* sock)
{
    const int fd = *static_cast<int*>(sock);
    if (tHere) tHere->socket_ = fd;
    const int on = 1;
    if (::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on) != 0) return -1;
    return xmpp_sockopt_cb_keepalive(conn, sock);
}

// What came in is acknowledged now rather than up to 40 ms later. The server holds a small write back until its
// last one is acknowledged (Nagle), and it writes a stream's small stanzas in a row (the answer to our ping and its
// acknowledgement requests, then the reply our pupil waits for): a delayed acknowledgement held that reply back.
// The kernel falls back to delaying by itself, so this is asked again after every read.
void XmppSession::acknowledgeAtOnce() const
{
    if (socket_ < 0 || !conn_ || !xmpp_conn_is_connected(conn_)) return;
    const int on = 1;
    ::setsockopt(socket_, IPPROTO_TCP, TCP_QUICKACK, &on, sizeof on);
}

int XmppSession::refuseUncheckedCertificate(const xmpp_tlscert_t*, const char* const)
{
    fnd::Log::warning(kTag, "the server's certificate failed the check; not connecting");
    if (tHere) tHere->certificateRefused_ = true;
    return 0;
}

XmppSession::~XmppSession()
{
    tHere = nullptr;
    wanted_ = false;
    if (conn_ && xmpp_conn_is_connected(conn_)) {
        xmpp_disconnect(conn_);
        for (int round = 0; round < 20 && conn_ && !releaseLater_; ++round) xmpp_run_once(ctx_, 10);
    }
    releaseConnection();
    xmpp_ctx_free(ctx_);
}

// Connecting -------------------------------------------------------------------------------------------

void XmppSession::connect(const std::string& user, const std::string& password, ImTransport::Done done)
{
    if (conn_) {
        wanted_ = false;
        xmpp_disconnect(conn_);
        releaseConnection();
    }
    failUnconfirmed();
    user_ = user;
    password_ = password;
    roster_.clear();
    requestsIn_.clear();
    requestsOut_.clear();
    answering_.clear();
    removing_.clear();
    connecting_ = std::move(done);
    wanted_ = true;
    backoff_ = std::chrono::seconds(1);
    open();
}

void XmppSession::open()
{
    reconnectAt_.reset();
    if (!conn_) {
        conn_ = xmpp_conn_new(ctx_);
        const std::string jid = jidOf(user_) + "/" + settings_.resource;
        xmpp_conn_set_jid(conn_, jid.c_str());
        xmpp_conn_set_pass(conn_, password_.c_str());
        // No stream management: texts are confirmed by the ping behind them, a dropped stream fails what it did
        // not confirm and signs in anew, and what came meanwhile waits on the server (offline and archive). Its
        // acknowledgement requests, ours after every stanza and the server's after every stanza to us, doubled
        // the server's work for a text and held the next text back behind them.
        xmpp_conn_set_flags(conn_, (settings_.plainAllowed() ? 0 : XMPP_CONN_FLAG_MANDATORY_TLS) | XMPP_CONN_FLAG_DISABLE_SM);
        if (!settings_.caFile.empty()) xmpp_conn_set_cafile(conn_, settings_.caFile.c_str());
        xmpp_conn_set_certfail_handler(conn_, &XmppSession::refuseUncheckedCertificate);
        xmpp_conn_set_sockopt_callback(conn_, &XmppSession::tuneSocket);
        xmpp_handler_add(conn_, onMessage, nullptr, "message", nullptr, this);
        xmpp_handler_add(conn_, onPresence, nullptr, "presence", nullptr, this);
        xmpp_handler_add(conn_, onRosterPush, kRosterNs, "iq", "set", this);
        xmpp_handler_add(conn_, onServerPing, kPingNs, "iq", "get", this);
        xmpp_handler_add(conn_, onAnyStanza, nullptr, nullptr, nullptr, this);
    }
    state_ = State::Connecting;
    certificateRefused_ = false;
    reachedServer_ = false;
    const int port = settings_.port > 0 ? settings_.port : 5222;
    if (xmpp_connect_client(conn_, settings_.host.c_str(), static_cast<unsigned short>(port), onConnection, this) !=
        XMPP_EOK)
        ended(nullptr, ECONNREFUSED);
}

void XmppSession::onConnection(xmpp_conn_t*, xmpp_conn_event_t event, int error, xmpp_stream_error_t* streamError,
                               void* self)
{
    auto* session = static_cast<XmppSession*>(self);
    if (event == XMPP_CONN_CONNECT)
        session->connected();
    else if (event == XMPP_CONN_DISCONNECT || event == XMPP_CONN_FAIL)
        session->ended(streamError, error);
}

void XmppSession::connected()
{
    state_ = State::Online;
    backoff_ = std::chrono::seconds(1);
    if (connecting_) answer(std::exchange(connecting_, nullptr), std::nullopt);
    outbox_.connected(true);
    outbox_.report([](ImTransportEvents& e) { e.transportConnectionChanged(true); });
    // The roster first (requests from friends are answered by it), then the initial presence, which makes
    // the server hand over what it kept; the answer to the ping after it comes when all of that has come.
    rosterKnown_ = false;
    rosterBackoff_ = std::chrono::seconds(1);
    askRoster();
    outbox_.report([](ImTransportEvents& e) { e.transportOfflineDeliveryBegan(); });
    deliveringStored_ = true;
    xmpp_stanza_t* available = xmpp_presence_new(ctx_);
    sendStanza(available);
    ping([this](bool answered) {
        deliveringStored_ = false;
        for (auto& held : std::exchange(heldRequests_, {}))
            outbox_.report([user = held.first, message = held.second](ImTransportEvents& e) {
                e.transportBuddyRequest(user, message);
            });
        if (answered) outbox_.report([](ImTransportEvents& e) { e.transportOfflineDeliveryEnded(); });
    });
}

void XmppSession::ended(const xmpp_stream_error_t* streamError, int socketError)
{
    const bool wasOnline = state_ == State::Online;
    state_ = State::Offline;
    rosterKnown_ = false;
    rosterAgainAt_.reset();
    releaseLater_ = true;
    failUnconfirmed();
    expireReplies();
    for (auto& [id, pending] : std::exchange(replies_, {})) pending.reply(nullptr);
    if (wasOnline) {
        outbox_.connected(false);
        outbox_.report([](ImTransportEvents& e) { e.transportConnectionChanged(false); });
    }
    if (connecting_) {
        // The login's own attempt is not repeated here: a server out of reach is told as such (the service
        // tries again while the pupil stays signed in); a refused login, certificate or stream is final.
        wanted_ = false;
        const bool unreachable = (socketError != 0 || !reachedServer_) && !streamError && !certificateRefused_;
        answer(std::exchange(connecting_, nullptr),
               unreachable ? ImError{"the IM server cannot be reached", kImServerUnreachable} : ImError{"the IM login failed"});
    } else if (streamError && streamError->type == XMPP_SE_CONFLICT) {
        wanted_ = false;
        outbox_.report([](ImTransportEvents& e) { e.transportLoggedInElsewhere(); });
    } else if (streamError && streamError->type == XMPP_SE_NOT_AUTHORIZED) {
        wanted_ = false;
        outbox_.report([](ImTransportEvents& e) { e.transportAccountRemoved(); });
    }
    if (disconnecting_) answer(std::exchange(disconnecting_, nullptr), std::nullopt);
    if (wanted_) {
        reconnectAt_ = Clock::now() + backoff_;
        backoff_ = std::min(backoff_ * 2, kLongestBackoff);
    }
}

void XmppSession::disconnect(ImTransport::Done done)
{
    wanted_ = false;
    reconnectAt_.reset();
    if (!conn_ || state_ == State::Offline) {
        releaseConnection();
        return answer(std::move(done), std::nullopt);
    }
    disconnecting_ = std::move(done);
    xmpp_disconnect(conn_);
}

void XmppSession::releaseConnection()
{
    releaseLater_ = false;
    if (!conn_) return;
    xmpp_conn_release(conn_);
    conn_ = nullptr;
    state_ = State::Offline;
}

void XmppSession::run()
{
    if (confirmAt_ && Clock::now() >= *confirmAt_) confirmSent();
    int quiet = 0, runs = 0;
    for (; conn_ && quiet < kQuietRuns && runs < kMostRunsPerWake; ++runs) {
        const bool waiting = socketReadable();
        const unsigned long handledBefore = handled_;
        xmpp_run_once(ctx_, 0);
        // libstrophe tells a refused TCP connect and a refused login alike; a stream whose socket connected
        // reached the server.
        if (conn_ && state_ == State::Connecting && xmpp_conn_is_connected(conn_)) reachedServer_ = true;
        quiet = waiting || handled_ != handledBefore ? 0 : quiet + 1;
    }
    moreToRead_ = conn_ && quiet < kQuietRuns;
    acknowledgeAtOnce();
    expireReplies();
    // A dropped stream's connection is kept while reconnecting (libstrophe connects it again).
    if (releaseLater_ && !wanted_) releaseConnection();
    releaseLater_ = false;
    if (wanted_ && reconnectAt_ && Clock::now() >= *reconnectAt_) open();
    if (state_ == State::Online && rosterAgainAt_ && Clock::now() >= *rosterAgainAt_) askRoster();
}

XmppSession::Wait XmppSession::wait() const
{
    Wait wait;
    if (!conn_) return wait;
    if (xmpp_conn_is_connecting(conn_) || xmpp_conn_is_connected(conn_)) {
        wait.socket = socket_;
        wait.writable = xmpp_conn_is_connecting(conn_) || xmpp_conn_send_queue_len(conn_) > 0;
    }
    std::optional<Clock::time_point> next;
    const auto sooner = [&next](std::optional<Clock::time_point> due) {
        if (due) next = next ? std::min(*next, *due) : due;
    };
    sooner(reconnectAt_);
    sooner(rosterAgainAt_);
    for (const auto& [id, pending] : replies_) sooner(pending.deadline);
    if (state_ == State::Connecting) sooner(Clock::now() + kLoginCheck);
    sooner(confirmAt_);
    if (moreToRead_) next = Clock::now();
    if (next)
        wait.longest = std::max(std::chrono::milliseconds(0),
                                std::chrono::ceil<std::chrono::milliseconds>(*next - Clock::now()));
    return wait;
}

// Requests and replies ---------------------------------------------------------------------------------

std::string XmppSession::nextId(const char* kind) { return std::string(kind) + "-" + std::to_string(++counter_); }

void XmppSession::answer(ImTransport::Done done, std::optional<ImError> error)
{
    if (done) outbox_.answer([done = std::move(done), error = std::move(error)] { done(error); });
}

void XmppSession::sendStanza(xmpp_stanza_t* stanza)
{
    if (conn_ && state_ == State::Online) xmpp_send(conn_, stanza);
    xmpp_stanza_release(stanza);
}

void XmppSession::request(xmpp_stanza_t* iq, Reply reply, std::chrono::seconds timeout)
{
    const std::string id = xmpp_stanza_get_id(iq);
    if (!conn_ || state_ != State::Online) {
        xmpp_stanza_release(iq);
        return reply(nullptr);
    }
    replies_[id] = Pending{Clock::now() + timeout, std::move(reply)};
    xmpp_id_handler_add(conn_, onReply, id.c_str(), this);
    sendStanza(iq);
}

int XmppSession::onReply(xmpp_conn_t*, xmpp_stanza_t* stanza, void* self)
{
    auto* session = static_cast<XmppSession*>(self);
    const char* id = xmpp_stanza_get_id(stanza);
    const auto found = id ? session->replies_.find(id) : session->replies_.end();
    if (found == session->replies_.end()) return 0;
    Reply reply = std::move(found->second.reply);
    session->replies_.erase(found);
    const char* type = xmpp_stanza_get_type(stanza);
    reply(type && std::string(type) == "result" ? stanza : nullptr);
    return 0;
}

void XmppSession::expireReplies()
{
    const auto now = Clock::now();
    for (auto it = replies_.begin(); it != replies_.end();) {
        if (it->second.deadline > now) {
            ++it;
            continue;
        }
        Reply reply = std::move(it->second.reply);
        if (conn_) xmpp_id_handler_delete(conn_, onReply, it->first.c_str());
        it = replies_.erase(it);
        reply(nullptr);
    }
}

void XmppSession::ping(std::function<void(bool)> answered)
{
    xmpp_stanza_t* iq = xmpp_iq_new(ctx_, "get", nextId("ping").c_str());
    xmpp_stanza_set_to(iq, settings_.domain.c_str());
    xmpp_stanza_t* body = xmpp_stanza_new(ctx_);
    xmpp_stanza_set_name(body, "ping");
    xmpp_stanza_set_ns(body, kPingNs);
    xmpp_stanza_add_child(iq, body);
    xmpp_stanza_release(body);
    request(iq, [answered = std::move(answered)](xmpp_stanza_t* reply) { answered(reply != nullptr); },
            std::chrono::seconds(std::max(1, settings_.sendTimeoutSeconds)));
}

void XmppSession::acknowledge(xmpp_conn_t* conn, xmpp_stanza_t* iq)
{
    const char* id = xmpp_stanza_get_id(iq);
    xmpp_stanza_t* result = xmpp_iq_new(xmpp_conn_get_context(conn), "result", id ? id : "");
    if (const char* from = xmpp_stanza_get_from(iq)) xmpp_stanza_set_to(result, from);
    xmpp_send(conn, result);
    xmpp_stanza_release(result);
}

int XmppSession::onAnyStanza(xmpp_conn_t*, xmpp_stanza_t*, void* self)
{
    ++static_cast<XmppSession*>(self)->handled_;
    return 1;
}

bool XmppSession::socketReadable() const
{
    pollfd watched{socket_, POLLIN, 0};
    return socket_ >= 0 && ::poll(&watched, 1, 0) > 0 && (watched.revents & POLLIN);
}

int XmppSession::onServerPing(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void*)
{
    acknowledge(conn, stanza);
    return 1;
}

// Messages ---------------------------------------------------------------------------------------------

void XmppSession::send(const ImMessage& message, ImTransport::Done done)
{
    if (state_ != State::Online) return answer(std::move(done), ImError{"not connected"});
    sendStanza(XmppStanzas::message(ctx_, message, settings_.domain));
    unconfirmed_.push_back(std::move(done));
    if (!confirmAt_) confirmAt_ = Clock::now() + kConfirmAfter;
}

// One stream is handled in order: the server's answer to this ping means it has taken every text before it.
void XmppSession::confirmSent()
{
    confirmAt_.reset();
    ping([this, texts = std::exchange(unconfirmed_, {})](bool answered) mutable {
        for (auto& done : texts)
            answer(std::move(done), answered ? std::nullopt : std::optional<ImError>(ImError{"the server did not confirm"}));
    });
}

void XmppSession::failUnconfirmed()
{
    confirmAt_.reset();
    for (auto& done : std::exchange(unconfirmed_, {})) answer(std::move(done), ImError{"the server did not confirm"});
}

int XmppSession::onMessage(xmpp_conn_t*, xmpp_stanza_t* stanza, void* self)
{
    auto* session = static_cast<XmppSession*>(self);
    if (sizeOf(stanza) > static_cast<std::size_t>(session->settings_.maxStanzaBytes)) {
        fnd::Log::warning(kTag, "dropped an incoming message over the size limit");
        return 1;
    }
    if (session->tookArchived(stanza)) return 1;
    // A delay counts only as the server's own mark on what it kept while we were away.
    const std::int64_t arrival = session->outbox_.nowMs();
    const std::int64_t time = session->deliveringStored_
                                  ? XmppStanzas::serverTime(stanza, session->settings_.domain, arrival)
                                  : arrival;
    auto message = XmppStanzas::parseMessage(stanza, session->settings_.domain, time);
    if (!message) return 1;
    session->dropForeignLinks(*message);
    message->archiveId = XmppArchive::archivedAs(stanza, session->jidOf(session->user_));
    session->outbox_.report([message = std::move(*message)](ImTransportEvents& e) { e.transportReceivedMessage(message); });
    return 1;
}

// Links off the upload service are dropped on arrival (and refused again by `download`).
void XmppSession::dropForeignLinks(ImMessage& message) const
{
    for (auto& body : message.bodies)
        for (std::string* link : {&body.remotePath, &body.thumbnailRemotePath})
            if (!link->empty() && !settings_.isUploadFile(*link)) link->clear();
}

// The archived messages of a page come before the answer to its query, which hands the page over.
void XmppSession::fetchArchive(const std::string& afterId, std::int64_t sinceMs, int most, ImTransport::ArchiveDone done)
{
    auto finish = [this, done = std::move(done)](ImArchivePage page, std::optional<ImError> error) {
        if (done) outbox_.answer([done, page = std::move(page), error] { done(page, error); });
    };
    if (state_ != State::Online) return finish({}, ImError{"not connected"});
    const std::string id = nextId("archive");
    archivePages_[id] = {};
    request(XmppArchive::query(ctx_, id, afterId, sinceMs, most), [this, id, finish](xmpp_stanza_t* answer) {
        ImArchivePage page = std::move(archivePages_[id]);
        archivePages_.erase(id);
        if (!answer) return finish({}, ImError{"the archive did not answer"});
        XmppArchive::readEnd(answer, page);
        finish(std::move(page), std::nullopt);
    }, requestTimeout());
}

bool XmppSession::tookArchived(xmpp_stanza_t* stanza)
{
    auto result = XmppArchive::result(stanza, settings_.domain, jidOf(user_), outbox_.nowMs());
    if (!result) return false;
    const auto page = archivePages_.find(result->first);
    if (page == archivePages_.end() || !result->second) return true; // not ours, or nothing to show
    dropForeignLinks(*result->second);
    page->second.messages.push_back(std::move(*result->second));
    return true;
}

void XmppSession::requestSlot(const std::string& fileName, std::int64_t size, SlotDone done)
{
    auto finish = [this, done = std::move(done)](std::optional<UploadSlot> slot) {
        outbox_.answer([done, slot = std::move(slot)] { done(slot); });
    };
    constexpr const char* kUploadNs = "urn:xmpp:http:upload:0";
    xmpp_stanza_t* iq = xmpp_iq_new(ctx_, "get", nextId("slot").c_str());
    xmpp_stanza_set_to(iq, ("upload." + settings_.domain).c_str());
    xmpp_stanza_t* ask = xmpp_stanza_new(ctx_);
    xmpp_stanza_set_name(ask, "request");
    xmpp_stanza_set_ns(ask, kUploadNs);
    xmpp_stanza_set_attribute(ask, "filename", fileName.c_str());
    xmpp_stanza_set_attribute(ask, "size", std::to_string(size).c_str());
    xmpp_stanza_set_attribute(ask, "content-type", "application/octet-stream");
    xmpp_stanza_add_child(iq, ask);
    xmpp_stanza_release(ask);
    request(iq, [finish](xmpp_stanza_t* reply) {
        xmpp_stanza_t* slot = reply ? xmpp_stanza_get_child_by_name_and_ns(reply, "slot", kUploadNs) : nullptr;
        xmpp_stanza_t* put = slot ? xmpp_stanza_get_child_by_name(slot, "put") : nullptr;
        xmpp_stanza_t* get = slot ? xmpp_stanza_get_child_by_name(slot, "get") : nullptr;
        const char* putUrl = put ? xmpp_stanza_get_attribute(put, "url") : nullptr;
        const char* getUrl = get ? xmpp_stanza_get_attribute(get, "url") : nullptr;
        if (!putUrl || !getUrl) return finish(std::nullopt);
        UploadSlot made{putUrl, getUrl, {}};
        for (xmpp_stanza_t* header = xmpp_stanza_get_children(put); header; header = xmpp_stanza_get_next(header)) {
            const char* name = xmpp_stanza_get_attribute(header, "name");
            char* value = xmpp_stanza_get_text(header);
            // Only the headers the upload protocol allows, on one line each.
            const std::string headerName = name ? name : "";
            const bool allowed = headerName == "Authorization" || headerName == "Cookie" || headerName == "Expires";
            if (allowed && value && std::string(value).find_first_of("\r\n") == std::string::npos)
                made.headers.emplace_back(headerName, value);
            if (value) xmpp_free(xmpp_stanza_get_context(header), value);
        }
        finish(std::move(made));
    }, requestTimeout());
}

// Buddies ----------------------------------------------------------------------------------------------

void XmppSession::presence(const std::string& user, const char* type, const std::string& status)
{
    xmpp_stanza_t* stanza = xmpp_presence_new(ctx_);
    xmpp_stanza_set_to(stanza, jidOf(user).c_str());
    xmpp_stanza_set_type(stanza, type);
    if (!status.empty()) XmppStanzas::addTextChild(ctx_, stanza, "status", nullptr, status);
    sendStanza(stanza);
}

void XmppSession::requestBuddy(const std::string& user, const std::string& message, ImTransport::Done done)
{
    if (state_ != State::Online) return answer(std::move(done), ImError{"not connected"});
    requestsOut_.insert(user);
    presence(user, "subscribe", message);
    ping([this, done = std::move(done)](bool answered) mutable {
        answer(std::move(done), answered ? std::nullopt : std::optional<ImError>(ImError{"the server did not confirm"}));
    });
}

void XmppSession::acceptBuddy(const std::string& user, ImTransport::Done done)
{
    if (state_ != State::Online || !requestsIn_.erase(user)) return answer(std::move(done), ImError{"no such request"});
    answering_.insert(user);
    presence(user, "subscribed");
    presence(user, "subscribe");
    ping([this, done = std::move(done)](bool answered) mutable {
        answer(std::move(done), answered ? std::nullopt : std::optional<ImError>(ImError{"the server did not confirm"}));
    });
}

void XmppSession::rejectBuddy(const std::string& user, const std::string& reason, ImTransport::Done done)
{
    if (state_ != State::Online || !requestsIn_.erase(user)) return answer(std::move(done), ImError{"no such request"});
    presence(user, "unsubscribed", reason);
    ping([this, done = std::move(done)](bool answered) mutable {
        answer(std::move(done), answered ? std::nullopt : std::optional<ImError>(ImError{"the server did not confirm"}));
    });
}

void XmppSession::removeBuddy(const std::string& user, ImTransport::Done done)
{
    if (state_ != State::Online) return answer(std::move(done), ImError{"not connected"});
    removing_.insert(user);
    xmpp_stanza_t* iq = xmpp_iq_new(ctx_, "set", nextId("remove").c_str());
    xmpp_stanza_t* query = xmpp_stanza_new(ctx_);
    xmpp_stanza_set_name(query, "query");
    xmpp_stanza_set_ns(query, kRosterNs);
    xmpp_stanza_t* item = xmpp_stanza_new(ctx_);
    xmpp_stanza_set_name(item, "item");
    xmpp_stanza_set_attribute(item, "jid", jidOf(user).c_str());
    xmpp_stanza_set_attribute(item, "subscription", "remove");
    xmpp_stanza_add_child(query, item);
    xmpp_stanza_release(item);
    xmpp_stanza_add_child(iq, query);
    xmpp_stanza_release(query);
    request(iq, [this, done = std::move(done)](xmpp_stanza_t* reply) mutable {
        answer(std::move(done), reply ? std::nullopt : std::optional<ImError>(ImError{"the server refused"}));
    }, requestTimeout());
}

xmpp_stanza_t* XmppSession::rosterQuery()
{
    xmpp_stanza_t* iq = xmpp_iq_new(ctx_, "get", nextId("roster").c_str());
    xmpp_stanza_t* query = xmpp_stanza_new(ctx_);
    xmpp_stanza_set_name(query, "query");
    xmpp_stanza_set_ns(query, kRosterNs);
    xmpp_stanza_add_child(iq, query);
    xmpp_stanza_release(query);
    return iq;
}

// The stream's own roster request: its answer is told to the owner. Unanswered in time (a loaded machine, or
// a server busy handing over what it kept) while the stream lasts, it is asked again after a growing wait.
void XmppSession::askRoster()
{
    rosterAgainAt_.reset();
    request(rosterQuery(), [this](xmpp_stanza_t* reply) {
        if (xmpp_stanza_t* items = reply ? xmpp_stanza_get_child_by_ns(reply, kRosterNs) : nullptr) {
            rosterArrived(items);
            return outbox_.report([list = buddies()](ImTransportEvents& e) { e.transportRosterChanged(list); });
        }
        if (state_ != State::Online || rosterKnown_) return; // a new stream asks anew; or a fetch told it
        fnd::Log::warning(kTag, "the roster did not come; asking again");
        rosterAgainAt_ = Clock::now() + rosterBackoff_;
        rosterBackoff_ = std::min(rosterBackoff_ * 2, kLongestBackoff);
    }, requestTimeout());
}

void XmppSession::rosterArrived(xmpp_stanza_t* query)
{
    readRoster(query, false);
    rosterKnown_ = true;
    rosterAgainAt_.reset();
}

void XmppSession::fetchRoster(ImTransport::RosterDone done)
{
    auto finish = [this, done = std::move(done)](std::vector<ImBuddy> list, std::optional<ImError> error) {
        if (done) outbox_.answer([done, list = std::move(list), error] { done(list, error); });
    };
    if (state_ != State::Online) return finish({}, ImError{"not connected"});
    request(rosterQuery(), [this, finish](xmpp_stanza_t* reply) {
        xmpp_stanza_t* items = reply ? xmpp_stanza_get_child_by_ns(reply, kRosterNs) : nullptr;
        if (!items) return finish({}, ImError{"the roster did not come"});
        rosterArrived(items);
        finish(buddies(), std::nullopt);
    }, requestTimeout());
}

void XmppSession::readRoster(xmpp_stanza_t* query, bool push)
{
    if (!push) roster_.clear();
    for (xmpp_stanza_t* item = xmpp_stanza_get_children(query); item; item = xmpp_stanza_get_next(item)) {
        const char* name = xmpp_stanza_get_name(item);
        if (!name || std::string(name) != "item") continue;
        const std::string user = XmppStanzas::userOf(xmpp_stanza_get_attribute(item, "jid"), settings_.domain);
        if (user.empty()) continue;
        const char* subscription = xmpp_stanza_get_attribute(item, "subscription");
        const char* ask = xmpp_stanza_get_attribute(item, "ask");
        const RosterItem now{subscription ? subscription : "none", ask && std::string(ask) == "subscribe"};
        const auto before = roster_.find(user);
        const bool wasFriend = before != roster_.end() && before->second.subscription == "both";
        if (now.subscription == "remove")
            roster_.erase(user);
        else
            roster_[user] = now;
        if (push && wasFriend && now.subscription != "both" && !removing_.erase(user))
            outbox_.report([user](ImTransportEvents& e) { e.transportBuddyRemoved(user); });
        if (now.subscription == "remove") removing_.erase(user);
    }
    // Before the whole roster came, a push changes only part of it: the whole one is told when it comes.
    if (push && rosterKnown_) outbox_.report([list = buddies()](ImTransportEvents& e) { e.transportRosterChanged(list); });
}

std::vector<ImBuddy> XmppSession::buddies() const
{
    std::vector<ImBuddy> list;
    for (const auto& [user, item] : roster_)
        if (item.subscription != "none") list.push_back({user, followState(item.subscription)});
    return list;
}

int XmppSession::onRosterPush(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* self)
{
    auto* session = static_cast<XmppSession*>(self);
    const char* from = xmpp_stanza_get_from(stanza);
    const std::string bare = session->jidOf(session->user_);
    // Only the server (no sender, or our own bare JID) may change our roster.
    if (from && std::string(from) != bare && std::string(from) != session->settings_.domain) return 1;
    if (xmpp_stanza_t* query = xmpp_stanza_get_child_by_ns(stanza, kRosterNs)) session->readRoster(query, true);
    acknowledge(conn, stanza);
    return 1;
}

int XmppSession::onPresence(xmpp_conn_t*, xmpp_stanza_t* stanza, void* self)
{
    auto* session = static_cast<XmppSession*>(self);
    const std::string user = XmppStanzas::userOf(xmpp_stanza_get_from(stanza), session->settings_.domain);
    const char* rawType = xmpp_stanza_get_type(stanza);
    if (user.empty() || !rawType || user == session->user_) return 1;
    const std::string type = rawType;
    const std::string status = XmppStanzas::childText(stanza, "status");
    const auto known = session->roster_.find(user);
    const bool weAsked = session->requestsOut_.count(user) ||
                         (known != session->roster_.end() &&
                          (known->second.asking || known->second.subscription == "to" || known->second.subscription == "both"));
    if (type == "subscribe") {
        // The subscription back of a friend who accepted ours is answered at once; anyone else asks.
        if (weAsked) return session->presence(user, "subscribed"), 1;
        session->requestsIn_.insert(user);
        const std::optional<std::string> message = status.empty() ? std::nullopt : std::optional<std::string>(status);
        if (session->deliveringStored_) return session->heldRequests_.emplace_back(user, message), 1;
        session->outbox_.report([user, message](ImTransportEvents& e) { e.transportBuddyRequest(user, message); });
    } else if (type == "subscribed") {
        if (session->answering_.erase(user)) return 1;
        if (session->requestsOut_.erase(user) || (known != session->roster_.end() && known->second.asking))
            session->outbox_.report([user](ImTransportEvents& e) { e.transportBuddyAccepted(user); });
    } else if (type == "unsubscribed") {
        if (session->requestsOut_.erase(user) || (known != session->roster_.end() && known->second.asking))
            session->outbox_.report([user, status](ImTransportEvents& e) { e.transportBuddyRejected(user, status); });
    }
    return 1;
}

} // namespace svc
