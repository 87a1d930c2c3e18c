/*
 * Answers HTTP requests on the loopback address from tables of handlers that can be changed while
 * it serves. Each routed GET is turned into a Request, recorded, matched to a handler and written
 * back as a Reply; a POST is first admitted by its announced length, and its body is read before
 * it is recorded. The tables, the recorded requests and the stall state share one mutex, which is
 * let go before a handler runs. Recording a request also yields the stall generation that a held
 * reply later compares with, so it has to come before the answer.
 */
#include "schoolserver/SchoolServer.h"

#include "platform/foundation/Configuration.h"
#include "schoolserver/EnvelopeDecoder.h"
#include "schoolserver/GuardedServer.h"
#include "schoolserver/WorkerPool.h"

#include <httplib.h>

#include <algorithm>
#include <charconv>
#include <stdexcept>

namespace schoolserver {

namespace {

const char* const kWebcallPath = "/webinterface/webcall.action";
const char* const kCentralPrefix = "/estore";

// Leaves the envelope null on its early returns for a missing or undecodable "msg"; answer() turns
// that into a 400, so the request is still recorded.
SchoolServer::Request decodeRequest(const httplib::Request& http, SchoolServer::Site site)
{
    SchoolServer::Request request;
    request.site = site;
    request.path = http.path;
    request.range = http.get_header_value("Range");
    request.ifRange = http.get_header_value("If-Range");
    request.remoteAddress = http.remote_addr;
    if (!http.has_param("msg"))
        return request;
    std::optional<nlohmann::json> envelope = EnvelopeDecoder::decode(http.get_param_value("msg"));
    if (!envelope)
        return request;
    request.envelope = *envelope;
    const auto action = envelope->find("action");
    // A missing action is no refusal: it becomes the empty text and is looked up like any other
    // action. One of another JSON type, such as 5, is refused before `get<std::string>()` could
    // throw on it.
    if (action != envelope->end() && !action->is_string()) {
        request.refusal = "the action is not a text";
        return request;
    }
    request.action = action == envelope->end() ? std::string() : action->get<std::string>();
    // When "paras" is missing or not an array, the default empty array stays, so handlers can
    // iterate over it without checking its type.
    if (envelope->contains("paras") && (*envelope)["paras"].is_array())
        request.paras = (*envelope)["paras"];
    return request;
}

void writeReply(const SchoolServer::Reply& reply, const std::string& range, httplib::Response& response,
                std::function<void()> hold = {}, const std::string& ifRange = {})
{
    // A file reply takes its own way out: the status, content type, "<real>" wrapping and early
    // close of the Reply are not applied to it.
    if (reply.file) {
        FileReply::Options options;
        options.etag = reply.etag;
        options.lastModified = reply.lastModified;
        FileReply::send(reply.file, options, range, response, ifRange);
        return;
    }
    response.status = reply.status;
    if (!reply.etag.empty())
        response.set_header("ETag", reply.etag);
    if (!reply.lastModified.empty())
        response.set_header("Last-Modified", reply.lastModified);
    std::string body = reply.wrapInReal ? "<html><real>" + reply.body + "</real></html>" : reply.body;
    if (!reply.closeEarly) {
        response.set_content(body, reply.contentType);
        return;
    }
    // The library calls the content provider after this function has returned, so the body is
    // shared with the lambda instead of being referred to on the stack.
    auto shared = std::make_shared<std::string>(std::move(body));
    if (!reply.holdBeforeClose)
        hold = {};
    // The wrapped size counts: "ok" in its markers is 28 bytes, so 92 are announced by default.
    const std::size_t announced = reply.announced ? reply.announced : shared->size() + 64;
    response.set_content_provider(announced, "text/plain; charset=utf-8",
                                  [shared, hold](std::size_t offset, std::size_t, httplib::DataSink& sink) {
                                      // The whole body goes out in the first call, at offset 0.
                                      // Returning false before the announced length is reached
                                      // makes the library abandon the response, which the client
                                      // sees as a cut transfer.
                                      if (offset != 0)
                                          return false;
                                      sink.write(shared->data(), shared->size());
                                      if (hold)
                                          hold();
                                      return false;
                                  });
}

}  // namespace

SchoolServer::SchoolServer()
    : server_(std::make_unique<GuardedServer>(kRequestDeadline, kReadTimeout, kReadTimeout))
{
    // One request per connection. A client may take a while to send its first byte and between
    // bytes, but not past the request's deadline; one that dribbles holds only its own worker, as the
    // pool grows for the others, and once the pool is full the slowest such clients are dropped.
    server_->new_task_queue = [this] {
        // The library calls this on the serving thread, owns the returned pool and destroys it
        // when listening ends. `pool_` is only a borrowed pointer, locked because the watch and
        // halt() use it from other threads.
        std::lock_guard lock(mutex_);
        pool_ = new WorkerPool(kMaxWorkers);
        return pool_;
    };
    server_->set_keep_alive_max_count(1);
    server_->set_keep_alive_timeout(kReadTimeout.count());
    // An exception thrown by a handler ends here as a 500 with a fixed text; its own message is
    // not sent to the client.
    server_->set_exception_handler([](const httplib::Request&, httplib::Response& response, std::exception_ptr) {
        response.status = 500;
        response.set_content("the request could not be handled", "text/plain");
    });
    // Without the library's SO_REUSEPORT: a port another server listens on must stay refused.
    server_->set_socket_options([](socket_t socket) {
        // SO_REUSEADDR alone still lets a restarted server bind its port while old connections
        // wait in TIME_WAIT.
        int yes = 1;
        setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    });
    // Builds the same handler for both sites, which differ just in the `site` they record.
    auto webcall = [this](Site site) {
        return [this, site](const httplib::Request& http, httplib::Response& response) {
            // The answer's range handling is FileReply's: keep the library's away from it.
            GuardedServer::requestRead();
            const_cast<httplib::Request&>(http).ranges.clear();
            Request request = decodeRequest(http, site);
            // Recorded before the handler runs, so a release made while the answer is being
            // prepared already counts for this request.
            const std::uint64_t generation = record(request);
            // answer() may block this worker while the reply stalls. The hold runs later, after
            // the bytes of an early-closed body were written, and waits on the same generation.
            writeReply(answer(request, generation), request.range, response,
                       [this, generation] { waitWhileStalled(generation); }, request.ifRange);
        };
    };
    // Routes are tried in the order they are registered, so both webcall paths must come before
    // the catch-all below.
    server_->Get(kWebcallPath, webcall(Site::School));
    server_->Get(std::string(kCentralPrefix) + kWebcallPath, webcall(Site::Central));
    server_->Get(".*", [this](const httplib::Request& http, httplib::Response& response) {
        GuardedServer::requestRead();
        const_cast<httplib::Request&>(http).ranges.clear();
        Request request;
        request.site = Site::File;
        request.path = http.path;
        // File handlers read their query too (the dubbing share page names its work there).
        if (const auto mark = http.target.find('?'); mark != std::string::npos)
            request.query = http.target.substr(mark + 1);
        request.range = http.get_header_value("Range");
        request.ifRange = http.get_header_value("If-Range");
        request.remoteAddress = http.remote_addr;
        const std::uint64_t generation = record(request);
        // No hold is passed, so `holdBeforeClose` has no effect on these answers.
        writeReply(answerFile(request, generation), request.range, response, {}, request.ifRange);
    });
    // Bodies the server has no use for are never read: the library would read them whole into memory.
    server_->set_pre_routing_handler([](const httplib::Request& http, httplib::Response& response) {
        if (http.method == "GET" || http.method == "HEAD" || http.method == "POST")
            return httplib::Server::HandlerResponse::Unhandled;
        GuardedServer::requestRead();
        response.status = 405;
        response.set_header("Allow", "GET, HEAD, POST");
        response.set_content("method not allowed", "text/plain");
        return httplib::Server::HandlerResponse::Handled;
    });
    server_->Post(".*", [this](const httplib::Request& http, httplib::Response& response,
                               const httplib::ContentReader& reader) {
        // Filled by admit() along with `announced`, then used by readUpload() to take the room
        // while the body arrives.
        Room room;
        std::uintmax_t announced = 0;
        if (std::optional<Reply> refusal = admit(http, room, announced)) {
            GuardedServer::requestRead();
            log("upload refused unread: " + http.path + " " + std::to_string(refusal->status) + " " + refusal->body);
            writeReply(*refusal, {}, response);
            return;
        }
        Request request;
        request.site = Site::Upload;
        request.path = http.path;
        if (const auto mark = http.target.find('?'); mark != std::string::npos)
            request.query = http.target.substr(mark + 1);
        request.remoteAddress = http.remote_addr;
        std::optional<UploadQuota::Reservation> held;
        FileReply::Received received = readUpload(http, reader, room, announced, held);
        GuardedServer::requestRead();
        request.parts = std::move(received.parts);
        // A post whose body failed to read is recorded too, with whatever parts were received.
        record(request);
        // A recorded copy sharing the reservation would keep the quota taken until
        // clearRequests().
        if (held)  // not kept with the recorded requests
            request.room = std::make_shared<const UploadQuota::Reservation>(std::move(*held));
        if (received.status != 200)
            log("upload refused: " + http.path + " " + std::to_string(received.status) + " " + received.refusal);
        // A handler runs only for a body that was read in full. Otherwise the reader's status is
        // sent, with the refusal as the text when it supplied no body.
        writeReply(received.status == 200
                       ? answerUpload(request)
                       : Reply{received.status, received.body.empty() ? received.refusal : received.body},
                   {}, response);
        // Must follow the handler, which reads the spooled files or moves them away.
        FileReply::removeSpooled(request.parts);
    });
}

// Calls halt() instead of stop(): a port reserved here would be let go at once with the member.
// The thread must be joined before it is destroyed, or the program would terminate.
SchoolServer::~SchoolServer()
{
    halt();
}

void SchoolServer::start(int port)
{
    // The reservation left by stop() may be on the very port asked for, and would then stand in
    // the way of the bind.
    stoppedPort_.release();
    // The library reports the port in one case and a bool in the other; both are brought to a port
    // number, or -1 on failure.
    port_ = port == 0 ? server_->bind_to_any_port("127.0.0.1") : (server_->bind_to_port("127.0.0.1", port) ? port : -1);
    if (port_ <= 0)
        throw std::runtime_error("the school server cannot bind 127.0.0.1:" + std::to_string(port));
    server_->widenBacklog();
    thread_ = std::thread([this] { server_->listen_after_bind(); });
    // A stop before the server runs would be lost: wait until it accepts.
    while (!server_->is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // `pool_` is null until the serving thread has made its pool, and counts as nobody waiting.
    server_->startWatch([this] {
        std::lock_guard lock(mutex_);
        return pool_ ? pool_->waiting() : 0;
    });
}

void SchoolServer::setRequestDeadline(std::chrono::milliseconds deadline)
{
    server_->setRequestDeadline(deadline);
}

void SchoolServer::setMinimumRate(std::uint64_t bytesPerSecond, std::chrono::milliseconds grace)
{
    server_->setMinimumRate(bytesPerSecond, grace);
}

// Negative settings are not passed on: a rate of -5 becomes 0, which means no minimum, while a
// grace of -1 becomes the default 20000 ms. A grace of 0 is kept.
void SchoolServer::configureMinimumRate()
{
    const auto configuration = fnd::Configuration::shared();
    const std::int64_t rate = configuration->integer("schoolServer.minimumRequestRate", kDefaultMinimumRate);
    const std::int64_t grace = configuration->integer("schoolServer.minimumRateGraceMs", kDefaultRateGrace.count());
    setMinimumRate(rate < 0 ? 0 : static_cast<std::uint64_t>(rate),
                   grace < 0 ? kDefaultRateGrace : std::chrono::milliseconds(grace));
}


void SchoolServer::stop()
{
    // The port can be reserved only after halt() has closed the listening socket. A second stop()
    // finds nothing serving and leaves the existing reservation alone; a server never started
    // reserves nothing.
    if (halt()) stoppedPort_ = PortReservation(port_);
}

// The order matters. Stalled replies are woken first so they do not hold up the join, and the
// watch stops before the server because its callback reads the pool, which goes away when
// listening ends. The flag is set under the mutex so that a waiter cannot miss the notification
// between its check and its sleep.
bool SchoolServer::halt()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    stallReleased_.notify_all();
    server_->stopWatch();
    server_->stop();
    const bool serving = thread_.joinable();
    if (serving)
        thread_.join();
    std::lock_guard lock(mutex_);
    // The library has destroyed the pool by now, so the pointer must not be used again.
    pool_ = nullptr;
    return serving;
}

std::string SchoolServer::baseUrl() const
{
    return "http://127.0.0.1:" + std::to_string(port_);
}

// Wraps the fixed reply in a handler, so answer() has one kind of entry to call. Each call returns
// a copy, though a `file` in it stays shared. An earlier entry for the action is replaced.
void SchoolServer::setReply(const std::string& action, Reply reply)
{
    setHandler(action, [reply](const Request&) { return reply; });
}

void SchoolServer::setHandler(const std::string& action, Handler handler)
{
    std::lock_guard lock(mutex_);
    actions_[action] = std::move(handler);
}

// Returns a copy, which stays callable after the table entry is replaced and can be called without
// the lock.
SchoolServer::Handler SchoolServer::handler(const std::string& action) const
{
    std::lock_guard lock(mutex_);
    const auto found = actions_.find(action);
    return found == actions_.end() ? Handler() : found->second;
}

void SchoolServer::setFile(const std::string& path, Reply reply)
{
    std::lock_guard lock(mutex_);
    files_[path] = [reply](const Request&) { return reply; };
}

void SchoolServer::setFileSource(Handler handler)
{
    std::lock_guard lock(mutex_);
    fileSource_ = std::move(handler);
}

// The three tables change under one lock, so a post never finds a half-registered path.
// Registering a path again without a gate or room clears the earlier ones.
void SchoolServer::setUpload(const std::string& path, Handler handler, FileReply::Gate gate, Room room)
{
    std::lock_guard lock(mutex_);
    uploads_[path] = std::move(handler);
    gates_[path] = std::move(gate);
    rooms_[path] = std::move(room);
}

// Checks run from the path to the length to the quota, so the first that fails decides the status.
// None of them touches the body.
std::optional<SchoolServer::Reply> SchoolServer::admit(const httplib::Request& http, Room& room,
                                                       std::uintmax_t& announced) const
{
    {
        std::lock_guard lock(mutex_);
        if (!uploads_.count(http.path))
            return Reply{404, "no such upload"};
        const auto found = rooms_.find(http.path);
        if (found != rooms_.end())
            room = found->second;
    }
    if (!http.has_header("Content-Length"))
        return Reply{411, "the upload does not announce its length"};
    const std::string length = http.get_header_value("Content-Length");
    // The whole header must be digits: "12a" stops at the "a", while an empty text, "-1" and a
    // number too large for the type give an error. All of these are answered with 400.
    const auto [end, error] = std::from_chars(length.data(), length.data() + length.size(), announced);
    if (error != std::errc() || end != length.data() + length.size())
        return Reply{400, "the announced length is not a number"};
    // A body of exactly the limit, 268435456 bytes, is let through.
    if (announced > kUploadLimit)
        return Reply{413, "the body passes " + std::to_string(kUploadLimit) + " bytes"};
    // Whether the whole body would fit now; its room is taken only as it arrives.
    if (std::optional<UploadQuota::Reservation> probe; room && !room(probe, announced))
        return Reply{UploadQuota::kRefusal, "the uploads' quota has no room for " + std::to_string(announced) + " bytes"};
    return std::nullopt;
}

FileReply::Received SchoolServer::readUpload(const httplib::Request& http, const httplib::ContentReader& reader,
                                             const Room& room, std::uintmax_t announced,
                                             std::optional<UploadQuota::Reservation>& held) const
{
    // Stays empty for a path without a room, so the reader gets no quota check.
    FileReply::Room take;
    if (room)
        take = [&](std::uintmax_t bytes) {
            // `bytes` is the running total, not the size of the latest piece; a total already
            // covered asks nothing of the quota.
            if (held && bytes <= held->bytes())
                return true;
            // With 10 MiB announced, a total of 1 MiB reserves 5 MiB, and one of 7 MiB is capped
            // at 10. The outer max keeps the request from falling below what has arrived.
            const std::uintmax_t ahead = std::max(bytes, std::min(announced, bytes + kRoomStep));
            // When the lead does not fit, the bytes that did arrive are tried alone, so a nearly
            // full quota does not refuse them early. The comparison avoids repeating an identical
            // request.
            return room(held, ahead) || (ahead > bytes && room(held, bytes));
        };
    FileReply::Received received = FileReply::readParts(http, reader, kUploadLimit, spoolFolder(), gate(http.path), take);
    // A cut connection looks to the reader like some broken body, so its status is replaced by the
    // real cause. A body that was read in full keeps its 200.
    if (received.status != 200 && GuardedServer::requestCut()) {
        received.status = 408;
        received.refusal = "the body came slower than the minimum rate";
    }
    return received;
}

FileReply::Gate SchoolServer::gate(const std::string& path) const
{
    std::lock_guard lock(mutex_);
    const auto found = gates_.find(path);
    return found == gates_.end() ? FileReply::Gate() : found->second;
}

void SchoolServer::setLog(Log log)
{
    std::lock_guard lock(mutex_);
    log_ = std::move(log);
}

// Copies the callback under the lock and calls it afterwards: the mutex is not recursive, so a log
// that calls back into the server would otherwise deadlock.
void SchoolServer::log(const std::string& line) const
{
    Log log;
    {
        std::lock_guard lock(mutex_);
        log = log_;
    }
    if (log)
        log(line);
}

void SchoolServer::setSpoolFolder(const std::filesystem::path& folder)
{
    std::lock_guard lock(mutex_);
    spoolFolder_ = folder;
}

std::filesystem::path SchoolServer::spoolFolder() const
{
    std::lock_guard lock(mutex_);
    return spoolFolder_;
}

// Turning recording off keeps what was recorded, but waitForRequests() then sees no new requests.
void SchoolServer::setRecording(bool on)
{
    std::lock_guard lock(mutex_);
    recording_ = on;
}

void SchoolServer::releaseStalls()
{
    {
        std::lock_guard lock(mutex_);
        // Moves the generation on, so replies recorded under an earlier one may proceed, while
        // requests recorded afterwards wait for the next release.
        ++stallGeneration_;
    }
    stallReleased_.notify_all();
}

std::vector<SchoolServer::Request> SchoolServer::requests() const
{
    std::lock_guard lock(mutex_);
    return requests_;
}

// waitForRequests() counts the kept requests, so its count starts again from zero after this.
void SchoolServer::clearRequests()
{
    std::lock_guard lock(mutex_);
    requests_.clear();
}

SchoolServer::Reply SchoolServer::answer(const Request& request, std::uint64_t generation)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = actions_.find(request.action);
        if (found != actions_.end())
            handler = found->second;
    }
    // The refusal comes first because such a request does have an envelope; an unknown action is
    // reported only for an envelope that could be read.
    if (!request.refusal.empty())
        return {400, request.refusal};
    if (request.envelope.is_null())
        return {400, "undecodable envelope"};
    if (!handler)
        return {404, "unknown action"};
    // Runs without the lock, so a handler may change the tables or release stalls, and other
    // requests go on meanwhile. Its side effects happen before any stall, which delays just the
    // reply.
    Reply reply = handler(request);
    if (reply.stall)
        waitWhileStalled(generation);
    return reply;
}

SchoolServer::Reply SchoolServer::answerFile(const Request& request, std::uint64_t generation)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = files_.find(request.path);
        // An exact path in the table wins over the file source, which may itself be empty and then
        // leads to the 404.
        handler = found != files_.end() ? found->second : fileSource_;
    }
    Reply reply = handler ? handler(request) : Reply{404, "no such file"};
    if (reply.stall)
        waitWhileStalled(generation);
    return reply;
}

// Looks the handler up again, since admit() checked only that the path has an entry; an empty
// handler gives the 404.
SchoolServer::Reply SchoolServer::answerUpload(const Request& request)
{
    Handler handler;
    {
        std::lock_guard lock(mutex_);
        auto found = uploads_.find(request.path);
        if (found != uploads_.end())
            handler = found->second;
    }
    return handler ? handler(request) : Reply{404, "no such upload"};
}

// Storing the request and reading the generation under one lock closes the gap between them:
// whoever sees the request through waitForRequests() and then releases is sure to raise the
// generation it got. The generation is returned even with recording off.
std::uint64_t SchoolServer::record(const Request& request)
{
    std::uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        if (recording_)
            requests_.push_back(request);
        generation = stallGeneration_;
    }
    recorded_.notify_all();
    return generation;
}

bool SchoolServer::waitForRequests(std::size_t count, std::chrono::milliseconds timeout) const
{
    std::unique_lock lock(mutex_);
    // The condition is checked before waiting, so requests that came earlier count and a satisfied
    // call returns at once.
    return recorded_.wait_for(lock, timeout, [&] { return requests_.size() >= count; });
}

void SchoolServer::waitWhileStalled(std::uint64_t generation)
{
    std::unique_lock lock(mutex_);
    // A request recorded at generation 3 waits while it is still 3; if a release has already made
    // it 4, the wait ends immediately. Stopping the server or passing the limit ends it as well.
    stallReleased_.wait_for(lock, kStallLimit, [&] { return stopping_ || stallGeneration_ != generation; });
}

}  // namespace schoolserver
