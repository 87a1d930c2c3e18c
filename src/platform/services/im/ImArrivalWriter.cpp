/*
 * Moves batches of incoming messages from the caller to a worker thread through a queue guarded by
 * a mutex, and posts each outcome back to the main run loop. The worker filters out repeats, joins
 * what failed before with what is new, and writes both in one go. The kept messages and their
 * place belong to the worker alone until it is joined, so they need no lock.
 */
#include "platform/services/im/ImArrivalWriter.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/services/im/ImMessageStore.h"

#include <atomic>
#include <map>

namespace svc {
namespace {

// Shared by all writers: callers raise it and the worker threads lower it, hence the atomic.
std::atomic<int> underWay{0};

} // namespace

std::unique_ptr<ImArrivalWriter> ImArrivalWriter::open(const std::filesystem::path& storeFile)
{
    auto store = ImMessageStore::open(storeFile);
    if (!store) return nullptr;
    store->takeCheckpoints();
    return std::unique_ptr<ImArrivalWriter>(new ImArrivalWriter(std::move(store)));
}

// The thread starts in the last initializer because `worker_` is declared last; declared earlier,
// it could use the mutex or the queue before they exist.
ImArrivalWriter::ImArrivalWriter(std::unique_ptr<ImMessageStore> store)
    : store_(std::move(store)), loop_(fnd::RunLoop::main()), worker_([this] { work(); })
{
}

ImArrivalWriter::~ImArrivalWriter()
{
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex, so that the worker cannot miss it between testing its condition and
        // going to sleep.
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
    // Read without the lock, as the worker has ended.
    if (!unsaved_.empty())
        fnd::Log::error("ImArrivalWriter", std::to_string(unsaved_.size()) + " incoming messages were never stored");
}

int ImArrivalWriter::writesUnderWay() { return underWay.load(); }

void ImArrivalWriter::write(std::vector<ImMessage> batch, std::optional<ImArchiveMarker> place, Done done)
{
    // Raised before the job is queued, so that the worker cannot lower the count first.
    ++underWay;
    {
        std::lock_guard lock(mutex_);
        jobs_.push_back({std::move(batch), std::move(place), std::move(done)});
    }
    wake_.notify_one();
}

// An empty batch is enough, because every write takes the kept messages along.
void ImArrivalWriter::retry(Done done) { write({}, std::nullopt, std::move(done)); }

void ImArrivalWriter::work()
{
    for (;;) {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
        // An empty queue after the wait means stopping; jobs still queued at that time are written
        // before the thread ends.
        if (jobs_.empty()) return;
        Job job = std::move(jobs_.front());
        jobs_.pop_front();
        // Read while the lock is held. A job taken after stopping began is written, but its `done`
        // is dropped.
        const bool told = !stopping_;
        // The write runs unlocked, so that queuing another batch does not wait for the disk.
        lock.unlock();
        Outcome outcome = store(std::move(job.batch), std::move(job.place));
        auto loop = loop_.lock();
        if (told && loop && job.done)
            loop->post([done = std::move(job.done), outcome = std::move(outcome)]() mutable { done(std::move(outcome)); });
        // Lowered after the post, so a count of zero also means that no outcome is still to be
        // posted.
        --underWay;
    }
}

// Kept messages go before the new ones, which preserves their order. With 3 kept and 2 new, 5 are
// written together: success leaves none kept, failure keeps all 5 for the next call.
ImArrivalWriter::Outcome ImArrivalWriter::store(std::vector<ImMessage> batch, std::optional<ImArchiveMarker> place)
{
    Outcome outcome;
    outcome.arrived = prepare(std::move(batch));
    std::vector<ImMessage> toWrite = unsaved_;
    toWrite.insert(toWrite.end(), outcome.arrived.begin(), outcome.arrived.end());
    // A newer place may replace an unwritten one, since the messages before both are in this same
    // write.
    if (place) unsavedPlace_ = std::move(place);
    if (toWrite.empty() && !unsavedPlace_) return outcome;
    outcome.saved = store_->saveAll(toWrite, unsavedPlace_);
    if (outcome.saved) unsavedPlace_.reset();
    unsaved_ = outcome.saved ? std::vector<ImMessage>{} : std::move(toWrite);
    outcome.unsaved = unsaved_.size();
    return outcome;
}

// Returns only messages that are new, in their order of arrival, with the fields this device
// decides set afresh whatever the sender put there.
std::vector<ImMessage> ImArrivalWriter::prepare(std::vector<ImMessage> batch) const
{
    // Kept already, kept for another try, or earlier in this batch.
    std::map<std::string, std::string> senders;
    for (const ImMessage& kept : unsaved_) senders[kept.messageId] = kept.from;
    const auto senderOf = [&](const std::string& id) -> std::optional<std::string> {
        if (const auto found = senders.find(id); found != senders.end()) return found->second;
        if (const auto stored = store_->message(id)) return stored->from;
        return std::nullopt;
    };
    std::vector<ImMessage> arrived;
    for (ImMessage& message : batch) {
        const auto id = storedIdOf(senderOf, message);
        if (!id) continue; // delivered again
        message.messageId = *id;
        message.isRead = false;
        message.deliveryState = ImDeliveryState::Delivered;
        if (message.isGroup) message.groupSenderName = message.from;
        // A direct message belongs to the conversation with its sender; a group message keeps its
        // group, or falls back to the sender when none is named.
        if (!message.isGroup || message.chatter.empty()) message.chatter = message.from;
        for (auto& body : message.bodies) {
            if (!body.hasAttachment()) continue;
            // Paths are cleared because the files are not on this device yet.
            body.localPath.clear();
            body.thumbnailLocalPath.clear();
            body.attachmentState = ImDownloadState::Downloading;
            if (body.type != ImBodyType::Voice) body.thumbnailState = ImDownloadState::Downloading;
        }
        if (!message.bodies.empty()) message.text = message.bodies.back().text;
        // Recorded at once, so that a second copy later in the same batch is recognised.
        senders[message.messageId] = message.from;
        arrived.push_back(std::move(message));
    }
    return arrived;
}

std::optional<std::string> ImArrivalWriter::storedIdOf(
    const std::function<std::optional<std::string>(const std::string&)>& senderOf, const ImMessage& incoming)
{
    // A message is its sender's id: the same sender and id again is a message delivered twice, while another
    // sender's message (or one's own) that holds the id already sends this one down the sender's own chain
    // of ids ("lucy/dup-1", "lucy/lucy/dup-1", ...), where only the sender's messages can be met.
    std::string id = incoming.messageId;
    // If "dup-1" is held by another sender, lucy's message is stored as "lucy/dup-1"; when it is
    // delivered again, the second step finds lucy there and drops it. After eight ids held by
    // others the message is dropped too.
    for (int step = 0; step < 8; ++step, id = incoming.from + "/" + id) {
        const auto sender = senderOf(id);
        if (!sender) return id;
        if (*sender == incoming.from) return std::nullopt;
    }
    return std::nullopt;
}

} // namespace svc
