#pragma once

#include "platform/services/im/ImTransport.h"
#include "platform/services/im/XmppSettings.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <strophe.h>

namespace svc {

// One account's XMPP stream on libstrophe, used only on the transport's worker thread. Completions and
// events go out through `Outbox`, which moves them to the main run loop. Mapping: docs/im-protocol.md.
class XmppSession {
public:
    using Clock = std::chrono::steady_clock;
    struct Outbox {
        // Runs a completion on the main loop.
        std::function<void(std::function<void()>)> answer;
        // Tells the transport's owner of an event on the main loop.
        std::function<void(std::function<void(ImTransportEvents&)>)> report;
        // The connection state as the main loop sees it, set there in order with the events.
        std::function<void(bool)> connected;
        // Wall time in milliseconds since 1970 (a received message's arrival).
        std::function<std::int64_t()> nowMs;
    };

    XmppSession(XmppSettings settings, Outbox outbox);
    ~XmppSession();
    XmppSession(const XmppSession&) = delete;
    XmppSession& operator=(const XmppSession&) = delete;

    void connect(const std::string& user, const std::string& password, ImTransport::Done done);
    void disconnect(ImTransport::Done done);
    void send(const ImMessage& message, ImTransport::Done done);
    void fetchRoster(ImTransport::RosterDone done);
    void fetchArchive(const std::string& afterId, std::int64_t sinceMs, int most, ImTransport::ArchiveDone done);
    void requestBuddy(const std::string& user, const std::string& message, ImTransport::Done done);
    void acceptBuddy(const std::string& user, ImTransport::Done done);
    void rejectBuddy(const std::string& user, const std::string& reason, ImTransport::Done done);
    void removeBuddy(const std::string& user, ImTransport::Done done);

    // Where an attachment goes up (PUT, with these headers) and where others fetch it (GET).
    struct UploadSlot {
        std::string put;
        std::string get;
        std::vector<std::pair<std::string, std::string>> headers;
    };
    using SlotDone = std::function<void(std::optional<UploadSlot>)>;
    // Asks the server's upload service (HTTP file upload on "upload.<domain>") for a slot; `done` runs on
    // the main loop, with nothing when the server gives none.
    void requestSlot(const std::string& fileName, std::int64_t size, SlotDone done);

    // Whether a stream exists or is being made (the worker then watches its socket and deadlines).
    bool active() const { return conn_ != nullptr; }
    // Whether the login or a request waits for the server.
    bool busy() const { return state_ == State::Connecting || !replies_.empty() || !unconfirmed_.empty(); }
    // Runs what libstrophe has to do now without waiting (writes, what has come in, its timed handlers), then
    // time-outs, deferred releases and reconnection.
    void run();

    // What the worker waits for before the next `run`: the stream's socket (-1: none), whether it waits to be
    // writable (a connect under way, or output libstrophe could not write yet), and how long at most
    // (nothing: no deadline, only the socket or new work wakes the worker).
    struct Wait {
        int socket = -1;
        bool writable = false;
        std::optional<std::chrono::milliseconds> longest;
    };
    Wait wait() const;

private:
    enum class State { Offline, Connecting, Online };
    struct RosterItem {
        std::string subscription = "none";
        bool asking = false;
    };
    using Reply = std::function<void(xmpp_stanza_t*)>; // nullptr: no answer (time-out or stream end)
    struct Pending {
        Clock::time_point deadline;
        Reply reply;
    };

    static void onConnection(xmpp_conn_t* conn, xmpp_conn_event_t event, int error, xmpp_stream_error_t* streamError,
                             void* self);
    static int onMessage(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* self);
    static int onPresence(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* self);
    static int onRosterPush(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* self);
    static int onServerPing(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* self);
    // Counts every stanza handled, so that a run that took nothing in can be told.
    static int onAnyStanza(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* self);
    static int onReply(xmpp_conn_t* conn, xmpp_stanza_t* stanza, void* self);

    static void acknowledge(xmpp_conn_t* conn, xmpp_stanza_t* iq);
    static int tuneSocket(xmpp_conn_t* conn, void* sock);
    static int refuseUncheckedCertificate(const xmpp_tlscert_t* cert, const char* const errormsg);
    // Acknowledges at once what the stream's socket received (the kernel would delay it).
    void acknowledgeAtOnce() const;
    bool socketReadable() const;
    void open();
    void connected();
    // The stream ended (or never came up): `socketError` is the system's error number when the network failed
    // (libstrophe often gives none; a socket that never connected says the same).
    void ended(const xmpp_stream_error_t* streamError, int socketError);
    void releaseConnection();
    void expireReplies();
    void sendStanza(xmpp_stanza_t* stanza);
    // Sends an IQ and calls `reply` with the answer, or nullptr after `timeout` or at the stream's end.
    void request(xmpp_stanza_t* iq, Reply reply, std::chrono::seconds timeout);
    void ping(std::function<void(bool)> answered);
    // One ping behind the texts sent so far confirms them all.
    void confirmSent();
    void failUnconfirmed();
    void presence(const std::string& user, const char* type, const std::string& status = {});
    xmpp_stanza_t* rosterQuery();
    void askRoster();
    // The whole roster came (to the stream's own request or to a fetch).
    void rosterArrived(xmpp_stanza_t* query);
    void readRoster(xmpp_stanza_t* query, bool push);
    // Takes an archived message forwarded for one of our archive queries; false when the stanza is none.
    bool tookArchived(xmpp_stanza_t* stanza);
    // Drops the links of a received message that do not point at the upload service.
    void dropForeignLinks(ImMessage& message) const;
    std::chrono::seconds requestTimeout() const { return std::chrono::seconds(std::max(1, settings_.requestTimeoutSeconds)); }
    std::vector<ImBuddy> buddies() const;
    void answer(ImTransport::Done done, std::optional<ImError> error);
    std::string nextId(const char* kind);
    std::string jidOf(const std::string& user) const { return user + "@" + settings_.domain; }

    XmppSettings settings_;
    Outbox outbox_;
    xmpp_ctx_t* ctx_ = nullptr;
    xmpp_conn_t* conn_ = nullptr;
    State state_ = State::Offline;
    std::string user_;
    std::string password_;
    ImTransport::Done connecting_;  // the login's completion until the stream is up or failed
    ImTransport::Done disconnecting_;
    bool wanted_ = false;           // stay connected (reconnect after a drop)
    bool releaseLater_ = false;     // the stream ended inside libstrophe's handler
    std::chrono::seconds backoff_{1};
    std::optional<Clock::time_point> reconnectAt_;
    std::map<std::string, Pending> replies_;
    // Texts written but not yet followed by the ping that confirms them, and when that ping goes out (a while
    // after the first of them, not right behind each: a ping in the same write made the server handle it before
    // passing the text on). Texts sent in between share the one ping.
    std::vector<ImTransport::Done> unconfirmed_;
    std::optional<Clock::time_point> confirmAt_;
    std::map<std::string, ImArchivePage> archivePages_; // pages coming in, by query id
    std::map<std::string, RosterItem> roster_;
    bool rosterKnown_ = false; // the server told the whole roster on this stream
    std::chrono::seconds rosterBackoff_{1};
    std::optional<Clock::time_point> rosterAgainAt_; // when the stream's unanswered roster request goes again
    std::set<std::string> requestsIn_;  // who asked us, unanswered
    std::set<std::string> requestsOut_; // whom we asked, unanswered
    // Requests kept by the server come with the stored messages; they are told after the messages.
    bool deliveringStored_ = false;
    std::vector<std::pair<std::string, std::optional<std::string>>> heldRequests_;
    std::set<std::string> answering_;   // whose request we accepted (their "subscribed" answers our subscription back)
    std::set<std::string> removing_;    // friends we are removing ourselves
    unsigned long counter_ = 0;
    bool certificateRefused_ = false;
    bool reachedServer_ = false; // the login's socket connected
    unsigned long handled_ = 0;  // stanzas handled so far (`onAnyStanza`)
    bool moreToRead_ = false;    // the last run stopped at its limit with the stream still busy
    int socket_ = -1; // the socket libstrophe made last (told by its socket-options callback)
};

} // namespace svc
