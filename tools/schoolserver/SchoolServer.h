#pragma once

#include "schoolserver/FileReply.h"
#include "schoolserver/PortReservation.h"
#include "schoolserver/UploadQuota.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace schoolserver {

class GuardedServer;
class WorkerPool;

/// A school server and a central server in one HTTP server on 127.0.0.1 with an ephemeral
/// port. The school answers "/webinterface/webcall.action", the central server the same below
/// "/estore"; both decode the envelope in "msg" and answer by its action from a table of
/// replies or handlers. Plain files are served from a second table by path, then by a file
/// source; multipart posts by path. Replies can be files honouring "Range". Every request is
/// recorded. Replies can stall until released, close the connection early, carry any status,
/// or wrap the body in "<real>" markers. A stalled reply waits for the first release made after
/// its request was recorded, so a release right after `waitForRequests` is never lost; it goes
/// on by itself after `kStallLimit` so a test that forgets to release cannot hang.
class SchoolServer {
public:
    enum class Site { School, Central, File, Upload };

    struct Request {
        Site site = Site::School;
        std::string path;
        /// The decoded envelope (null when "msg" was missing or undecodable) and its parts.
        nlohmann::json envelope;
        std::string action;
        nlohmann::json paras = nlohmann::json::array();
        std::string range;                    // the Range header, empty when absent
        std::string ifRange;                  // the If-Range header, empty when absent
        std::string remoteAddress;            // the client's address
        std::vector<FileReply::Part> parts;  // the parts of a multipart post, in order
        std::string query;                    // the raw query of a multipart post, without "?"
        std::string refusal;                  // why the request is refused with 400 before any handler
        /// Of a multipart post to a path with a room: the room its body took, held until it is answered.
        std::shared_ptr<const UploadQuota::Reservation> room;
    };

    struct Reply {
        int status = 200;
        std::string body;
        bool wrapInReal = false;  // body becomes "...<real>" body "</real>..."
        bool stall = false;       // hold the connection without a byte until released
        bool closeEarly = false;  // announce more bytes than sent, then close
        /// When set, the answer is these bytes served as a file, honouring "Range".
        std::shared_ptr<const std::string> file = nullptr;
        bool holdBeforeClose = false;  // with closeEarly: keep the connection after the bytes until released
        /// With closeEarly: the length announced, as a file cut midway announces its whole length; when 0, 64
        /// bytes more than are sent.
        std::size_t announced = 0;
        std::string contentType = "text/plain; charset=utf-8";  // of a body answer
        std::string etag;          // sent as "ETag"; of a file answer, what an "If-Range" must name for a range
        std::string lastModified;  // sent as "Last-Modified"
    };

    using Handler = std::function<Reply(const Request&)>;
    /// Makes `held` hold room for at least `bytes` of an upload's body (reserving it when it holds nothing yet, else
    /// growing it); false when there is no room for them. What it holds is kept until the upload is answered.
    using Room = std::function<bool(std::optional<UploadQuota::Reservation>& held, std::uintmax_t bytes)>;
    using Log = std::function<void(const std::string& line)>;

    static constexpr std::chrono::seconds kStallLimit{20};
    /// Multipart posts announcing more than this are refused unread.
    static constexpr std::size_t kUploadLimit = 256u << 20;
    /// How long a client may take for its first byte and between bytes.
    static constexpr std::chrono::seconds kReadTimeout{5};
    /// How long a client may take for its whole request, headers and body.
    static constexpr std::chrono::seconds kRequestDeadline{120};
    /// Connections served at once; more wait for a worker, and while they wait the slowest readers are cut.
    static constexpr std::size_t kMaxWorkers = 256;
    /// The most room an upload's body holds ahead of the bytes that came (never more than it announced).
    static constexpr std::uintmax_t kRoomStep = 4u << 20;
    /// The local school server's minimum request rate and its grace ("schoolServer.minimumRequestRate", bytes a
    /// second, 0 for none; "schoolServer.minimumRateGraceMs"), as `GuardedServer` applies them.
    static constexpr std::int64_t kDefaultMinimumRate = 500;
    static constexpr std::chrono::milliseconds kDefaultRateGrace{20000};

    SchoolServer();
    ~SchoolServer();
    SchoolServer(const SchoolServer&) = delete;
    SchoolServer& operator=(const SchoolServer&) = delete;

    /// Binds 127.0.0.1 on `port` (0: a free one) and serves on a thread of its own; throws
    /// std::runtime_error when the port cannot be bound.
    void start(int port = 0);
    /// Another whole-request deadline for the connections from now on (tests).
    void setRequestDeadline(std::chrono::milliseconds deadline);
    /// Drops, from now on, a request that comes slower than `bytesPerSecond` once `grace` has passed (0: none,
    /// the default); `configureMinimumRate` takes them from the shared configuration, with the defaults above.
    void setMinimumRate(std::uint64_t bytesPerSecond, std::chrono::milliseconds grace);
    void configureMinimumRate();
    /// Releases stalled replies and stops serving. The port stays taken, refusing connections, until the server
    /// starts again or is destroyed: a client still pointed at it is refused, and never reaches another server.
    void stop();

    int port() const { return port_; }
    /// "http://127.0.0.1:PORT": the school base and the central host.
    std::string baseUrl() const;

    void setReply(const std::string& action, Reply reply);
    void setHandler(const std::string& action, Handler handler);
    /// The handler of `action` now (empty when none), so a later one can pass its answers through.
    Handler handler(const std::string& action) const;
    void setFile(const std::string& path, Reply reply);
    /// Answers the plain-file paths that are not in the file table.
    void setFileSource(Handler handler);
    /// Answers multipart posts to `path`; the request carries the parts. `gate` may refuse the post as its
    /// first file part begins, before the file's bytes are read. With `room`, a post whose announced length it has
    /// no room for is refused with 507 unread; the body of one that fits takes its room as its bytes arrive
    /// (`kRoomStep` ahead of them at most), so room announced but not sent never refuses another upload, and a body
    /// that finds no more room is refused with 507 midway.
    /// Every body is bounded before it is read: a post must announce its length (411), at most `kUploadLimit`
    /// bytes (413), to a path with an upload (404); other methods than GET, HEAD and POST are refused (405).
    void setUpload(const std::string& path, Handler handler, FileReply::Gate gate = {}, Room room = {});
    /// Where the server tells the posts it refuses before any handler (past a limit, malformed, unspooled).
    void setLog(Log log);
    /// Lets every reply recorded so far go on with its answer, whether it already stalls or
    /// is still being prepared.
    void releaseStalls();

    /// Where the files of multipart posts are written while they arrive (empty, the default: kept
    /// in memory). The spooled files are removed once the upload was answered; a handler that keeps
    /// one moves it away first.
    void setSpoolFolder(const std::filesystem::path& folder);

    /// Whether requests are kept for `requests()` (on by default; a long-running server turns it off).
    void setRecording(bool on);
    std::vector<Request> requests() const;
    void clearRequests();
    /// Blocks until at least `count` requests were recorded or `timeout` passed; true when they were.
    bool waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const;

private:
    Reply answer(const Request& request, std::uint64_t generation);
    Reply answerFile(const Request& request, std::uint64_t generation);
    Reply answerUpload(const Request& request);
    /// Records the request and returns the release generation it must outlast when stalled.
    std::uint64_t record(const Request& request);
    void waitWhileStalled(std::uint64_t generation);
    /// Stops serving; true when the server was serving.
    bool halt();
    std::filesystem::path spoolFolder() const;
    FileReply::Gate gate(const std::string& path) const;
    /// Admits a post to `path` by its announced length: the refusal, or nothing (and the path's `room` and the
    /// length announced).
    std::optional<Reply> admit(const httplib::Request& http, Room& room, std::uintmax_t& announced) const;
    /// Reads the parts of an admitted post, its body's room taken in `held` as they arrive.
    FileReply::Received readUpload(const httplib::Request& http, const httplib::ContentReader& reader, const Room& room,
                                   std::uintmax_t announced, std::optional<UploadQuota::Reservation>& held) const;
    void log(const std::string& line) const;

    std::unique_ptr<GuardedServer> server_;
    WorkerPool* pool_ = nullptr;  // the server's, while it listens
    std::thread thread_;
    int port_ = 0;
    PortReservation stoppedPort_;

    mutable std::mutex mutex_;
    std::condition_variable stallReleased_;
    mutable std::condition_variable recorded_;
    std::uint64_t stallGeneration_ = 0;
    bool stopping_ = false;
    bool recording_ = true;
    std::map<std::string, Handler> actions_;
    std::map<std::string, Handler> files_;
    Handler fileSource_;
    std::map<std::string, Handler> uploads_;
    std::map<std::string, FileReply::Gate> gates_;
    std::map<std::string, Room> rooms_;
    Log log_;
    std::vector<Request> requests_;
    std::filesystem::path spoolFolder_;
};

}  // namespace schoolserver
