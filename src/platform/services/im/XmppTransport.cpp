/*
 * Runs a chat session on one worker thread and keeps its callers on the main loop. Each operation
 * copies its arguments into a task; the worker swaps the queue out, runs the tasks on its session,
 * lets the session work, then sleeps in poll until the socket, a wake-up or a deadline. Results
 * travel back as functions posted to the main loop. The mutex guards the queue and the stop flag,
 * while the flags read from outside are atomics. Attachments go beside the stream over HTTP: an
 * upload first asks the session for a slot, a download needs no session at all.
 */
#include "platform/services/im/XmppTransport.h"

#include "platform/foundation/PipeSignalHeld.h"
#include "platform/foundation/RunLoop.h"
#include "platform/net/FileDownload.h"
#include "platform/net/HttpClient.h"
#include "platform/services/im/XmppStanzas.h"
#include "platform/services/im/XmppSession.h"

#include <fstream>
#include <iterator>

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <system_error>

namespace svc {

std::shared_ptr<XmppTransport> XmppTransport::make(XmppSettings settings)
{
    std::shared_ptr<XmppTransport> transport(new XmppTransport(std::move(settings), fnd::RunLoop::main()));
    // Starting is a step of its own because start() calls weak_from_this(), which is empty until a
    // shared_ptr owns the object; from the constructor the main-loop callbacks would hold nothing.
    transport->start();
    return transport;
}

XmppTransport::XmppTransport(XmppSettings settings, std::weak_ptr<fnd::RunLoop> loop)
    : settings_(std::move(settings)), loop_(std::move(loop)), wakeFd_(::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK))
{
    // Without the descriptor nothing could interrupt the worker's poll, so construction fails
    // here, before any thread exists.
    if (wakeFd_ < 0) throw std::system_error(errno, std::generic_category(), "the IM worker's wake-up");
}

// The order matters: the flag is set under the lock, the wake-up ends a poll in progress, and the
// join comes before the close because the worker still polls the descriptor and uses this object.
// The loop checks the flag before it takes the queue, so tasks still waiting then are not run.
XmppTransport::~XmppTransport()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake();
    if (worker_.joinable()) worker_.join();
    ::close(wakeFd_);
}

void XmppTransport::wake()
{
    // An eventfd takes exactly eight bytes and adds them to its counter, so three wake-ups before
    // the worker looks become one readable event with count 3.
    const std::uint64_t one = 1;
    // A full counter (never reached) already wakes the worker.
    [[maybe_unused]] const auto written = ::write(wakeFd_, &one, sizeof one);
}

void XmppTransport::sleep(const XmppSession& session)
{
    const XmppSession::Wait wait = session.wait();
    pollfd watched[2] = {{wakeFd_, POLLIN, 0}, {wait.socket, static_cast<short>(POLLIN | (wait.writable ? POLLOUT : 0)), 0}};
    // Milliseconds for poll: 250 stays 250, a longer wait is cut to 3,600,000 so it fits an int,
    // and no deadline gives -1, which waits without limit. Waking early costs just one more pass
    // of the loop.
    const int timeout = wait.longest ? static_cast<int>(std::min<std::int64_t>(wait.longest->count(), 60 * 60 * 1000)) : -1;
    // With no socket only the first entry is watched. The socket's own events are not looked at
    // here, since the next pass runs an active session anyway.
    if (::poll(watched, wait.socket >= 0 ? 2 : 1, timeout) > 0 && (watched[0].revents & POLLIN)) {
        std::uint64_t count = 0;
        // Reading sets the counter back to zero; left unread, it would make every later poll
        // return at once and the worker would spin.
        [[maybe_unused]] const auto read = ::read(wakeFd_, &count, sizeof count);
    }
}

void XmppTransport::toMain(std::function<void()> task) const
{
    // The loop is held weakly, so once it is gone the task is dropped without being run.
    if (auto loop = loop_.lock()) loop->post(std::move(task));
}

void XmppTransport::start()
{
    // The outbox may use `this`, because the session lives on the worker and the destructor joins
    // that thread. What is posted to the main loop can run after the transport has died, so it
    // carries the weak pointer and does nothing then.
    std::weak_ptr<XmppTransport> weak = weak_from_this();
    XmppSession::Outbox outbox;
    outbox.answer = [this](std::function<void()> task) { toMain(std::move(task)); };
    outbox.report = [this, weak](std::function<void(ImTransportEvents&)> event) {
        toMain([weak, event = std::move(event)] {
            if (auto self = weak.lock()) self->report(event);
        });
    };
    outbox.connected = [this, weak](bool connected) {
        toMain([weak, connected] {
            if (auto self = weak.lock()) self->connected_ = connected;
        });
    };
    outbox.nowMs = [this] {
        auto loop = loop_.lock();
        // The loop's clock counts in seconds, so 12.5 becomes 12500; without a loop the time is 0.
        return static_cast<std::int64_t>((loop ? loop->clock()->now() : 0.0) * 1000.0);
    };
    worker_ = std::thread([this, outbox = std::move(outbox)]() mutable {
        // A write to a stream the server has closed must fail with EPIPE here, not end the process.
        const fnd::PipeSignalHeld held;
        workerThread_ = static_cast<int>(::gettid());
        // Built, used and destroyed on this thread, so the session needs no lock of its own
        // against callers.
        XmppSession session(settings_, std::move(outbox));
        for (;;) {
            std::deque<Task> tasks;
            {
                std::lock_guard lock(mutex_);
                if (stopping_) break;
                // Swapping empties the queue in one short lock. The tasks then run unlocked, in
                // the order they were queued, and callers can add more meanwhile.
                tasks.swap(tasks_);
            }
            for (Task& task : tasks) task(session);
            if (session.active()) session.run();
            {
                std::lock_guard lock(mutex_);
                // Worked out under the lock onWorker() takes to set it, so a task queued during
                // this pass cannot be overwritten with "idle".
                busy_ = !tasks_.empty() || session.busy();
                // Work that arrived during the pass is taken at once. Work that arrives after the
                // unlock has written to the eventfd, so the sleep below returns immediately.
                if (!tasks_.empty() || stopping_) continue;
            }
            sleep(session);
        }
    });
}

void XmppTransport::onWorker(Task task)
{
    {
        std::lock_guard lock(mutex_);
        tasks_.push_back(std::move(task));
        busy_ = true;
    }
    // Called after the lock is released, so the woken worker does not run straight into a held
    // mutex.
    wake();
}

void XmppTransport::connect(const std::string& userName, const std::string& password, Done done)
{
    onWorker([userName, password, done = std::move(done)](XmppSession& s) mutable { s.connect(userName, password, std::move(done)); });
}

void XmppTransport::disconnect(Done done)
{
    // Cleared at once on the caller's side, so isConnected() is false before the worker has
    // handled the request.
    connected_ = false;
    onWorker([done = std::move(done)](XmppSession& s) mutable { s.disconnect(std::move(done)); });
}

void XmppTransport::send(const ImMessage& message, Done done)
{
    onWorker([message, done = std::move(done)](XmppSession& s) mutable { s.send(message, std::move(done)); });
}

void XmppTransport::fetchArchive(const std::string& afterId, std::int64_t sinceMs, int most, ArchiveDone done)
{
    onWorker([afterId, sinceMs, most, done = std::move(done)](XmppSession& s) mutable {
        s.fetchArchive(afterId, sinceMs, most, std::move(done));
    });
}

void XmppTransport::fetchRoster(RosterDone done)
{
    onWorker([done = std::move(done)](XmppSession& s) mutable { s.fetchRoster(std::move(done)); });
}

void XmppTransport::requestBuddy(const std::string& userName, const std::string& message, Done done)
{
    onWorker([userName, message, done = std::move(done)](XmppSession& s) mutable { s.requestBuddy(userName, message, std::move(done)); });
}

void XmppTransport::acceptBuddy(const std::string& userName, Done done)
{
    onWorker([userName, done = std::move(done)](XmppSession& s) mutable { s.acceptBuddy(userName, std::move(done)); });
}

void XmppTransport::rejectBuddy(const std::string& userName, const std::string& reason, Done done)
{
    onWorker([userName, reason, done = std::move(done)](XmppSession& s) mutable { s.rejectBuddy(userName, reason, std::move(done)); });
}

void XmppTransport::removeBuddy(const std::string& userName, Done done)
{
    onWorker([userName, done = std::move(done)](XmppSession& s) mutable { s.removeBuddy(userName, std::move(done)); });
}

void XmppTransport::upload(const std::filesystem::path& file, Progress progress, UploadDone done)
{
    std::error_code error;
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        // Posted rather than called directly, so `done` does not run while the caller is still
        // inside upload().
        if (done) toMain([done = std::move(done)] { done({}, ImError{"the attachment cannot be read"}); });
        return;
    }
    // The server sees a name of ours, never the pupil's file name.
    const std::string name = "attachment" + file.extension().string();
    std::weak_ptr<XmppTransport> weak = weak_from_this();
    onWorker([weak, file, name, size, progress = std::move(progress), done = std::move(done)](XmppSession& s) mutable {
        s.requestSlot(name, static_cast<std::int64_t>(size),
                      [weak, file, progress, done](std::optional<XmppSession::UploadSlot> slot) {
                          auto self = weak.lock();
                          // The address for fetching is checked before any byte is sent: it is
                          // what `done` hands out as the remote path, and download() puts the same
                          // test to it.
                          if (!self || !slot || !self->settings_.isUploadFile(slot->get)) {
                              if (done) done({}, ImError{"the server gave no place for the attachment"});
                              return;
                          }
                          self->put(file, slot->put, slot->get, slot->headers, progress, done);
                      });
    });
}

void XmppTransport::put(const std::filesystem::path& file, const std::string& putUrl, const std::string& getUrl,
                        std::vector<std::pair<std::string, std::string>> headers, Progress progress, UploadDone done)
{
    std::ifstream in(file, std::ios::binary);
    net::HttpRequest request;
    request.url = putUrl;
    request.method = net::HttpRequest::Method::Put;
    request.headers = std::move(headers);
    request.headers.emplace_back("Content-Type", "application/octet-stream");
    request.body.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    request.trustedAuthorities = settings_.caFile;
    net::HttpClient::Handlers handlers;
    // Success hands back the address to fetch from, not the one written to. Progress is reported
    // once, as 1.0, because the body goes out as a single block read into memory.
    handlers.completed = [getUrl, progress, done](net::HttpResponse response) {
        if (response.isSuccess() && progress) progress(1.0);
        if (!done) return;
        if (response.isSuccess())
            done(getUrl, std::nullopt);
        else
            done({}, ImError{"the attachment was refused (HTTP " + std::to_string(response.status) + ")"});
    };
    handlers.failed = [done](net::HttpError) {
        if (done) done({}, ImError{"the attachment could not be sent"});
    };
    net::HttpClient::shared()->start(std::move(request), std::move(handlers), loop_.lock());
}

void XmppTransport::download(const std::string& remotePath, const std::filesystem::path& destination, Progress progress,
                             Done done)
{
    if (!settings_.isUploadFile(remotePath)) {
        if (done) toMain([done = std::move(done)] { done(ImError{"not an attachment of our server"}); });
        return;
    }
    // Written to a part file first, so the destination is whole or absent.
    auto part = destination;
    part += ".part";
    std::error_code ignored;
    std::filesystem::create_directories(destination.parent_path(), ignored);
    std::filesystem::remove(part, ignored);
    // The number lets `finish` remove its own entry, as the download object does not exist yet
    // when the handlers are made.
    const int id = ++downloadCount_;
    std::weak_ptr<XmppTransport> weak = weak_from_this();
    auto finish = [weak, id, part, destination, done](std::optional<ImError> error) {
        std::error_code fault;
        if (!error) std::filesystem::rename(part, destination, fault);
        if (error || fault) std::filesystem::remove(part, fault);
        if (auto self = weak.lock()) self->downloads_.erase(id);
        if (done) done(error ? error : fault ? std::optional<ImError>(ImError{"the attachment could not be kept"}) : std::nullopt);
    };
    net::FileDownload::Handlers handlers;
    handlers.progress = [progress](std::int64_t inFile, std::int64_t expected) {
        // An unknown or zero total gives no progress, which also avoids dividing by zero; 512 of
        // 2048 bytes reports 0.25.
        if (progress && expected > 0) progress(static_cast<double>(inFile) / static_cast<double>(expected));
    };
    handlers.completed = [finish](std::int64_t, std::int64_t) { finish(std::nullopt); };
    handlers.failed = [finish](net::HttpError) { finish(ImError{"the attachment could not be fetched"}); };
    // The map entry keeps the download owned while it runs, until `finish` erases it.
    downloads_[id] = net::FileDownload::start(remotePath, part, std::chrono::seconds(20), std::move(handlers), loop_.lock(),
                                              settings_.maxAttachmentBytes);
}

} // namespace svc
