#pragma once

#include "platform/services/im/ImTransport.h"
#include "platform/services/im/XmppSettings.h"

#include <atomic>
#include <deque>
#include <map>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace fnd {
class RunLoop;
}
namespace net {
class FileDownload;
}

namespace svc {

class XmppSession;

// The IM transport on an XMPP server (libstrophe): the stream lives on a worker thread of its own, each
// operation is handed to it, and every completion and event comes back through the main run loop, so
// the main loop never waits on the network. Reconnects after a drop with a growing back-off.
class XmppTransport : public ImTransport, public std::enable_shared_from_this<XmppTransport> {
public:
    // A transport posting to the current main run loop.
    static std::shared_ptr<XmppTransport> make(XmppSettings settings);
    ~XmppTransport() override;

    void connect(const std::string& userName, const std::string& password, Done done) override;
    void disconnect(Done done) override;
    bool isConnected() const override { return connected_; }

    void send(const ImMessage& message, Done done) override;
    void fetchArchive(const std::string& afterId, std::int64_t sinceMs, int most, ArchiveDone done) override;
    void fetchRoster(RosterDone done) override;
    void requestBuddy(const std::string& userName, const std::string& message, Done done) override;
    void acceptBuddy(const std::string& userName, Done done) override;
    void rejectBuddy(const std::string& userName, const std::string& reason, Done done) override;
    void removeBuddy(const std::string& userName, Done done) override;
    void upload(const std::filesystem::path& file, Progress progress, UploadDone done) override;
    void download(const std::string& remotePath, const std::filesystem::path& destination, Progress progress,
                  Done done) override;

    // Whether an operation is still under way (queued, signing in, or waiting for the server's answer).
    bool busy() const { return busy_; }
    // The worker's thread id (the kernel's), for counting how often it wakes; 0 until it runs.
    int workerThreadId() const { return workerThread_; }

private:
    using Task = std::function<void(XmppSession&)>;
    XmppTransport(XmppSettings settings, std::weak_ptr<fnd::RunLoop> loop);

    void start();
    void onWorker(Task task);
    // Sleeps until the stream's socket, new work or the session's next deadline wakes the worker.
    void sleep(const XmppSession& session);
    void wake();
    void toMain(std::function<void()> task) const;
    void put(const std::filesystem::path& file, const std::string& putUrl, const std::string& getUrl,
             std::vector<std::pair<std::string, std::string>> headers, Progress progress, UploadDone done);

    const XmppSettings settings_;
    const std::weak_ptr<fnd::RunLoop> loop_;
    std::atomic<bool> connected_{false};
    std::mutex mutex_;
    std::deque<Task> tasks_;
    bool stopping_ = false;
    std::atomic<bool> busy_{false};
    // Written when work is queued; the worker waits on it beside the stream's socket.
    int wakeFd_ = -1;
    std::atomic<int> workerThread_{0};
    std::thread worker_;
    // Attachment downloads under way (main loop only), by a number of ours.
    std::map<int, std::shared_ptr<net::FileDownload>> downloads_;
    int downloadCount_ = 0;
};

} // namespace svc
