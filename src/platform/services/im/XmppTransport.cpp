#include "platform/services/im/XmppTransport.h"

#include "platform/foundation/RunLoop.h"
#include "platform/services/im/XmppSession.h"

#include <csignal>

#include <pthread.h>

namespace svc {

namespace {
// How long libstrophe waits for network input before the worker looks at its queue again.
constexpr unsigned long kPollMilliseconds = 2;
} // namespace

std::shared_ptr<XmppTransport> XmppTransport::make(XmppSettings settings)
{
    std::shared_ptr<XmppTransport> transport(new XmppTransport(std::move(settings), fnd::RunLoop::main()));
    transport->start();
    return transport;
}

XmppTransport::XmppTransport(XmppSettings settings, std::weak_ptr<fnd::RunLoop> loop)
    : settings_(std::move(settings)), loop_(std::move(loop))
{
}

XmppTransport::~XmppTransport()
{
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    if (worker_.joinable()) worker_.join();
}

void XmppTransport::toMain(std::function<void()> task) const
{
    if (auto loop = loop_.lock()) loop->post(std::move(task));
}

void XmppTransport::start()
{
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
        return static_cast<std::int64_t>((loop ? loop->clock()->now() : 0.0) * 1000.0);
    };
    worker_ = std::thread([this, outbox = std::move(outbox)]() mutable {
        // A write to a stream the server has closed must fail with EPIPE here, not end the process.
        sigset_t pipe;
        sigemptyset(&pipe);
        sigaddset(&pipe, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
        XmppSession session(settings_, std::move(outbox));
        std::unique_lock lock(mutex_);
        while (!stopping_) {
            while (!tasks_.empty()) {
                Task task = std::move(tasks_.front());
                tasks_.pop_front();
                lock.unlock();
                task(session);
                lock.lock();
            }
            busy_ = session.busy();
            if (session.active()) {
                lock.unlock();
                session.run(kPollMilliseconds);
                lock.lock();
            } else {
                wake_.wait(lock, [this] { return stopping_ || !tasks_.empty(); });
            }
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
    wake_.notify_all();
}

void XmppTransport::connect(const std::string& userName, const std::string& password, Done done)
{
    onWorker([userName, password, done = std::move(done)](XmppSession& s) mutable { s.connect(userName, password, std::move(done)); });
}

void XmppTransport::disconnect(Done done)
{
    connected_ = false;
    onWorker([done = std::move(done)](XmppSession& s) mutable { s.disconnect(std::move(done)); });
}

void XmppTransport::send(const ImMessage& message, Done done)
{
    onWorker([message, done = std::move(done)](XmppSession& s) mutable { s.send(message, std::move(done)); });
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

void XmppTransport::upload(const std::filesystem::path&, Progress, UploadDone done)
{
    if (done) toMain([done = std::move(done)] { done({}, ImError{"attachments are not supported on this server yet"}); });
}

void XmppTransport::download(const std::string&, const std::filesystem::path&, Progress, Done done)
{
    if (done) toMain([done = std::move(done)] { done(ImError{"attachments are not supported on this server yet"}); });
}

} // namespace svc
